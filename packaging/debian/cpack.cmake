# The Debian package: cpack (or cmake --build ... --target package) makes
# yurapon_<version>_<architecture>.deb from what cmake --install installs.
# Make it from a build configured with the prefix /usr (the release preset),
# where XScreenSaver looks.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yurapon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The install step itself then runs under the package's prefix, so the
# desktop entry written at install time names the packaged program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The maintainer is whoever signs the newest changelog entry.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>).*" "\\1" CPACK_DEBIAN_PACKAGE_MAINTAINER "${signature}")

set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the shared libraries the program links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# The settings window's texts are Japanese whatever the locale: a font that
# has them, Debian's own first.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-takao-gothic")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ribbon screen saver for XScreenSaver")
set(CPACK_PACKAGE_DESCRIPTION
    "ゆらぽん draws, on a black screen, a line whose two ends run along Lissajous
figures, trailed by its earlier positions in fading or randomly walking
colours. It runs as an XScreenSaver hack or in a window of its own, and reads
the settings file of the Windows screen saver of the same name. Its settings
window, ゆらぽんの設定 in the application menu, changes that file with a live
preview on desktops without a settings page for a screen saver.")

# Removing the package ends the idle watchers users started from it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

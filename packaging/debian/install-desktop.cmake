# Install-time step: writes the desktop entry with the program's full path
# under the prefix of this install, and installs it.
function(yurapon_under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

yurapon_under_prefix(hack_dir "${YURAPON_HACK_DIR}")
set(YURAPON_HACK "${hack_dir}/yurapon")
configure_file("${YURAPON_DESKTOP_IN}" "${YURAPON_DESKTOP}" @ONLY)
yurapon_under_prefix(desktop_dir "${YURAPON_DESKTOP_DIR}")
file(INSTALL "${YURAPON_DESKTOP}" DESTINATION "${desktop_dir}")

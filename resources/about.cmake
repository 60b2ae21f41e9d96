# The About box: its dialog and the pictures it shows.  The icon, cursor and
# logo are made from the editable text pictures in pictures/ by
# pictures/make_pictures.py into the build directory, where about.rc finds them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(YURAPON_PICTURES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
set(YURAPON_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(make_pictures ${YURAPON_PICTURES_SOURCE}/make_pictures.py)
set(pictures ${YURAPON_PICTURES_DIR}/yurapon.ico ${YURAPON_PICTURES_DIR}/link.cur ${YURAPON_PICTURES_DIR}/logo.bin)

add_custom_command(
  OUTPUT ${pictures}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${YURAPON_PICTURES_DIR}
  COMMAND Python3::Interpreter ${make_pictures} icon ${YURAPON_PICTURES_DIR}/yurapon.ico
          ${YURAPON_PICTURES_SOURCE}/icon32.txt ${YURAPON_PICTURES_SOURCE}/icon16.txt
  COMMAND Python3::Interpreter ${make_pictures} cursor ${YURAPON_PICTURES_SOURCE}/cursor.txt ${YURAPON_PICTURES_DIR}/link.cur
  COMMAND Python3::Interpreter ${make_pictures} logo ${YURAPON_PICTURES_SOURCE}/logo.txt ${YURAPON_PICTURES_DIR}/logo.bin
  DEPENDS ${make_pictures} ${YURAPON_PICTURES_SOURCE}/icon32.txt ${YURAPON_PICTURES_SOURCE}/icon16.txt
          ${YURAPON_PICTURES_SOURCE}/cursor.txt ${YURAPON_PICTURES_SOURCE}/logo.txt
  COMMENT "Making the icon, cursor and logo"
  VERBATIM)
add_custom_target(yurapon_pictures DEPENDS ${pictures})

target_sources(yurapon_resources PRIVATE about.rc)
add_dependencies(yurapon_resources yurapon_pictures)
target_include_directories(yurapon_resources PRIVATE ${YURAPON_PICTURES_DIR})
# windres reads the pictures itself, so the object must be remade when they change.
set_property(SOURCE about.rc TARGET_DIRECTORY yurapon_resources APPEND PROPERTY OBJECT_DEPENDS ${pictures})

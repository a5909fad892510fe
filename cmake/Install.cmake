# The desktop install (included by app/): `cmake --install <build> --prefix <P>` puts the game in
# <P>/bin/kestlow and its tree in <P>/share/kestlow, with a menu entry, icons and AppStream metadata where
# desktops look for them. The entry's and the metadata's texts come from the descriptor (id, name,
# version) and content/descriptor/about.json (summary, description), never from these files.

# The install test names this component, so it writes its own manifest and leaves install_manifest.txt
# to the player's install.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kestlow)

set(KEST_ABOUT_FILE ${PROJECT_SOURCE_DIR}/content/descriptor/about.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KEST_ABOUT_FILE})
file(READ ${KEST_INSTALL_DIR}/application.xml KEST_DESCRIPTOR_TEXT)
file(READ ${KEST_ABOUT_FILE} KEST_ABOUT_TEXT)

# The text of <node> in the descriptor, its character references resolved.
function(kest_descriptor_value node out)
  if(NOT KEST_DESCRIPTOR_TEXT MATCHES "<${node}>([^<]*)</${node}>")
    message(FATAL_ERROR "application.xml: no <${node}>")
  endif()
  set(value "${CMAKE_MATCH_1}")
  string(REPLACE "&lt;" "<" value "${value}")
  string(REPLACE "&gt;" ">" value "${value}")
  string(REPLACE "&quot;" "\"" value "${value}")
  string(REPLACE "&apos;" "'" value "${value}")
  string(REPLACE "&amp;" "&" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(kest_xml_text value out)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A desktop-entry value is one line; a backslash is written doubled.
function(kest_desktop_text value out)
  if(value MATCHES "[\n\r\t]")
    message(FATAL_ERROR "a menu-entry text must be one line: ${value}")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

kest_descriptor_value(id KEST_APP_ID)
kest_descriptor_value(name KEST_APP_NAME)
kest_descriptor_value(versionNumber KEST_APP_VERSION_NUMBER)
string(JSON KEST_APP_SUMMARY GET "${KEST_ABOUT_TEXT}" summary)
string(JSON KEST_ABOUT_PARAGRAPHS LENGTH "${KEST_ABOUT_TEXT}" description)

kest_desktop_text("${KEST_APP_NAME}" KEST_DESKTOP_NAME)
kest_desktop_text("${KEST_APP_SUMMARY}" KEST_DESKTOP_SUMMARY)
kest_xml_text("${KEST_APP_NAME}" KEST_METAINFO_NAME)
kest_xml_text("${KEST_APP_SUMMARY}" KEST_METAINFO_SUMMARY)
kest_xml_text("${KEST_APP_VERSION_NUMBER}" KEST_METAINFO_VERSION)
if(NOT KEST_APP_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "KEST_APP_RELEASE_DATE is \"${KEST_APP_RELEASE_DATE}\", not a date YYYY-MM-DD")
endif()
set(KEST_METAINFO_DESCRIPTION "")
math(EXPR last "${KEST_ABOUT_PARAGRAPHS} - 1")
foreach(i RANGE ${last})
  string(JSON paragraph GET "${KEST_ABOUT_TEXT}" description ${i})
  string(REPLACE "{name}" "${KEST_APP_NAME}" paragraph "${paragraph}")
  kest_xml_text("${paragraph}" paragraph)
  string(APPEND KEST_METAINFO_DESCRIPTION "    <p>${paragraph}</p>\n")
endforeach()
string(STRIP "${KEST_METAINFO_DESCRIPTION}" KEST_METAINFO_DESCRIPTION)

set(KEST_DESKTOP_DIR ${PROJECT_BINARY_DIR}/desktop)
configure_file(${PROJECT_SOURCE_DIR}/content/descriptor/app.desktop.in ${KEST_DESKTOP_DIR}/${KEST_APP_ID}.desktop
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/content/descriptor/app.metainfo.xml.in
               ${KEST_DESKTOP_DIR}/${KEST_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kestlow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KEST_INSTALL_DIR}/application.xml DESTINATION ${KEST_GAME_FOLDER})
install(DIRECTORY ${KEST_INSTALL_DIR}/assets DESTINATION ${KEST_GAME_FOLDER})
# contentgen draws the icons under the app id (tools/contentgen/gen_icons.cpp).
install(DIRECTORY ${KEST_INSTALL_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${KEST_DESKTOP_DIR}/${KEST_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KEST_DESKTOP_DIR}/${KEST_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

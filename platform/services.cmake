# The desktop services over Qt: message boxes, file dialogs, documents, the
# working folder, data exchange, dialogs and menus from templates, and the
# application icon.
add_library(zova_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileBytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShippedFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkingFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataExchange.cpp
)
zova_warnings(zova_platform)
zova_layer(zova_platform platform)
# The last place the program looks for the examples the manual names is
# <program folder>/../examples, in the build tree a link to the source's:
# the program holds no path of the tree it was built in.
if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/examples ${CMAKE_BINARY_DIR}/examples SYMBOLIC)
endif()
target_link_libraries(zova_platform PUBLIC zova_common zova_res Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg)
# The icon lives in res/ as plain data; it is compiled into the program here
# (":/zova/zova.svg"), initialised with the executables that link us.
qt_add_resources(zova_platform "zova_icon" PREFIX "/zova" BASE "${CMAKE_SOURCE_DIR}/res"
  FILES "${CMAKE_SOURCE_DIR}/res/zova.svg")

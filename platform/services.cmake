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
# The examples of the source tree the program was built from: the last place
# the program looks for the examples the manual names.
target_compile_definitions(zova_platform PRIVATE ZOVA_SOURCE_EXAMPLES="${CMAKE_SOURCE_DIR}/examples")
target_link_libraries(zova_platform PUBLIC zova_common zova_res Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg)
# The icon lives in res/ as plain data; it is compiled into the program here
# (":/zova/zova.svg"), initialised with the executables that link us.
qt_add_resources(zova_platform "zova_icon" PREFIX "/zova" BASE "${CMAKE_SOURCE_DIR}/res"
  FILES "${CMAKE_SOURCE_DIR}/res/zova.svg")

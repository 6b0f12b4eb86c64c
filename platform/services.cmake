# The desktop services over Qt: message boxes, file dialogs, documents, the
# working folder, data exchange, dialogs and menus from templates, posting
# from the worker to the UI thread, and the application icon.
add_library(zova_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkingFolder.cpp
)
zova_warnings(zova_platform)
target_link_libraries(zova_platform PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg)

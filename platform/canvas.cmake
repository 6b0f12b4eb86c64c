# The painting canvas: GDI-like drawing on an off-screen QImage.
add_library(zova_canvas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasRaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasRecording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VectorPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowBackBuffer.cpp
)
zova_warnings(zova_canvas)
zova_layer(zova_canvas platform)
target_link_libraries(zova_canvas PUBLIC Qt6::Core Qt6::Gui Qt6::Svg)

# The plot window over its model, its About box, and the opening of a window
# from the results store.
add_library(zova_plot STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CPlotterDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CPlotterDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPlotterAboutDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CPlotterAboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenPlotWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotPictureCommands.cpp
)
zova_warnings(zova_plot)
zova_layer(zova_plot plot)
target_link_libraries(zova_plot PUBLIC zova_plot_model zova_platform zova_res Qt6::Widgets
                      PRIVATE zova_render zova_canvas zova_engine)

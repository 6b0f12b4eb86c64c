# The plot window's model: its state, its set-up from the results and the
# behaviour of its commands, mouse, timer and size handlers. No widgets, so
# the painters, the headless runner and the tests use it as it is.
add_library(zova_plot_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PlotSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotCommands.cpp
)
zova_warnings(zova_plot_model)

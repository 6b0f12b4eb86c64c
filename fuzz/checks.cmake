# The checks the fuzz targets run on each input, also built by the ordinary
# compiler for the corpus replay in tests/hardening. Both include this file;
# the target is made once.
include_guard(GLOBAL)
add_library(zova_fuzz_checks STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SixDigits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportRoundTrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterFileOracle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultsFileCheck.cpp
)
zova_warnings(zova_fuzz_checks)
zova_layer(zova_fuzz_checks fuzz)
set_target_properties(zova_fuzz_checks PROPERTIES AUTOMOC OFF)
target_link_libraries(zova_fuzz_checks PUBLIC zova_parameters zova_results)

# The model's readers (run file, tables), apart so that the targets above
# need no model.
add_library(zova_model_fuzz_checks STATIC ${CMAKE_CURRENT_LIST_DIR}/ModelInputChecks.cpp)
zova_warnings(zova_model_fuzz_checks)
zova_layer(zova_model_fuzz_checks fuzz)
set_target_properties(zova_model_fuzz_checks PROPERTIES AUTOMOC OFF)
target_link_libraries(zova_model_fuzz_checks PUBLIC zova_model)

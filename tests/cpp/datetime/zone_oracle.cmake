# The zone differential test's table, written by Python's zoneinfo at build
# time (zone_oracle.py) so that it always matches the machine's database.
# Without a Python interpreter the test reports itself skipped.
if(TARGET test_datetime AND Python_EXECUTABLE)
  set(oracle ${CMAKE_CURRENT_BINARY_DIR}/zone_oracle.tsv)
  add_custom_command(OUTPUT ${oracle}
    COMMAND ${Python_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zone_oracle.py ${oracle}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zone_oracle.py
    COMMENT "Zone table from Python's zoneinfo")
  add_custom_target(zone_oracle DEPENDS ${oracle})
  add_dependencies(test_datetime zone_oracle)
  target_compile_definitions(test_datetime PRIVATE QUILM_ZONE_ORACLE="${oracle}")
endif()

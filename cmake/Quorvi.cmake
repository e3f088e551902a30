# Build helpers shared by every folder of the layout.
#
# quorvi_library(<target> [QT] [AREAS ...] [LIBS ...])
#   One static library of every *.cpp / *.h directly in the current folder and in
#   each subfolder named by AREAS (a folder cut by area), all on its include path.
#   QT turns on moc for Qt code.
#
# quorvi_tests(<target> [QT] [DB] [AREAS ...] [LIBS ...])
#   One test executable, <target>_tests, of every tests/test_*.cpp (and
#   <area>/tests/test_*.cpp of each area), linked with <target>.
#   QT: a QApplication is created (offscreen) before the tests run.
#   DB: the test links the throwaway-database helper (testsupport).

function(quorvi_library target)
  cmake_parse_arguments(A "QT" "" "AREAS;LIBS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(area ${A_AREAS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${area})
  endforeach()
  list(TRANSFORM dirs APPEND /*.cpp OUTPUT_VARIABLE src_globs)
  list(TRANSFORM dirs APPEND /*.h OUTPUT_VARIABLE hdr_globs)
  file(GLOB srcs CONFIGURE_DEPENDS ${src_globs})
  if(NOT srcs)
    # A folder whose code has not been written yet: nothing to compile.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dirs})
    if(A_LIBS)
      target_link_libraries(${target} INTERFACE ${A_LIBS})
    endif()
    return()
  endif()
  file(GLOB hdrs CONFIGURE_DEPENDS ${hdr_globs})
  add_library(${target} STATIC ${srcs} ${hdrs})
  target_include_directories(${target} PUBLIC ${dirs})
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
endfunction()

function(quorvi_tests target)
  cmake_parse_arguments(A "QT;DB" "" "AREAS;LIBS" ${ARGN})
  set(test_dirs ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  foreach(area ${A_AREAS})
    list(APPEND test_dirs ${CMAKE_CURRENT_SOURCE_DIR}/${area}/tests)
  endforeach()
  list(TRANSFORM test_dirs APPEND /test_*.cpp OUTPUT_VARIABLE test_globs)
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(NOT tests)
    return()
  endif()
  # One executable per folder: each test file linked on its own would pull the
  # folder's libraries in again, and the link steps would grow faster than the code.
  # ctest still selects single tests by name (ctest -R).
  set(exe ${target}_tests)
  add_executable(${exe} ${tests})
  target_link_libraries(${exe} PRIVATE ${target} ${A_LIBS} GTest::gmock)
  target_include_directories(${exe} PRIVATE ${test_dirs})
  target_compile_definitions(${exe} PRIVATE
    QUORVI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUORVI_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(A_QT)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${exe} PRIVATE quorvi_test_main_qt)
  else()
    target_link_libraries(${exe} PRIVATE GTest::gtest_main)
  endif()
  if(A_DB)
    target_link_libraries(${exe} PRIVATE quorvi_testdb)
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TEST_PREFIX "${target}.")
endfunction()

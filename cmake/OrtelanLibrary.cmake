# ortelan_library(<name> [DEPS <lib>...] [SOURCES_DIRS <dir>...])
# One static library per src/ folder; its sources are every .cpp of the folder
# (and of the extra folders given), so adding a file needs no CMake edit.
function(ortelan_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES_DIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${ARG_SOURCES_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ortelan_test(<folder> <libs>...): every .cpp under tests/<folder> makes one
# GoogleTest executable, registered with CTest case by case.
function(ortelan_test folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  target_link_libraries(test_${folder} PRIVATE ${ARGN} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${folder} PRIVATE
    ORTELAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORTELAN_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    ORTELAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kvt_add_tests(<library> [ENV_GUI]): one test program per test_*.cpp file
# of the calling folder, linked with GoogleTest, GMP and <library>.
function(kvt_add_tests library)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(source IN LISTS test_sources)
        get_filename_component(name ${source} NAME_WE)
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(target ${folder}_${name})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE ${library} GTest::gtest GTest::gtest_main
                              PkgConfig::GMP)
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                   ${PROJECT_SOURCE_DIR}/tests)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                              ${CMAKE_BINARY_DIR}/tests)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                             PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

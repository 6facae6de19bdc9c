# SPDX-License-Identifier: GPL-3.0-or-later
# The stack of folders in the suite: the includes of the whole tree keep to
# it, and the check finds each kind of fault in a small tree made for it.
set(kvt_check_includes ${PROJECT_SOURCE_DIR}/cmake/KvtCheckIncludes.cmake)

add_test(NAME LayersTest.IncludesKeepToTheStack
         COMMAND ${CMAKE_COMMAND} -P ${kvt_check_includes})

# A tree with one fault of each kind, and files that keep to the rule, so
# that a check that lets faults through, or sees faults where there are
# none, fails.
set(kvt_fixture ${CMAKE_CURRENT_BINARY_DIR}/layers-fixture)
file(REMOVE_RECURSE ${kvt_fixture})
function(kvt_fixture_file path)
    list(JOIN ARGN "\n" text)
    file(WRITE ${kvt_fixture}/${path} "${text}\n")
endfunction()
kvt_fixture_file(base/uses_arith.cpp "#include \"arith/amv.h\"")
kvt_fixture_file(qs/uses_rho.cpp "#include \"rho/rhoengine.h\"")
kvt_fixture_file(qs/qt.cpp "#include <QObject>")
kvt_fixture_file(report/bare.cpp "#include \"kvtutils.h\"")
kvt_fixture_file(run/helper.cpp "#include \"tests/arith/mpz_util.h\"")
kvt_fixture_file(tests/arith/test_up.cpp "#include \"tests/qs/qs_test_util.h\"")
kvt_fixture_file(tests/root_helper.h "#include \"arith/amv.h\"")
kvt_fixture_file(app/allowed.cpp "#include <QWidget>" "#include \"arith/amv.h\""
                 "#include \"windows/qs/qsform.h\"" "#include \"app/mainform.h\"")
kvt_fixture_file(tests/qs/test_allowed.cpp "#include \"tests/arith/amv_test_util.h\""
                 "#include \"qs/qsinternal.h\"" "#include \"tests/text_util.h\"")
kvt_fixture_file(fuzz/run/fuzz_allowed.cpp "#include \"fuzz/fuzz_check.h\""
                 "#include \"run/kvtbatch.h\"")

add_test(NAME LayersTest.CheckFindsEachKindOfFault
         COMMAND ${CMAKE_COMMAND} -DKVT_TREE=${kvt_fixture} -P ${kvt_check_includes})
string(CONCAT kvt_expected
       "base/uses_arith.cpp:1: \"arith/amv.h\": arith/ stands above base/.*"
       "qs/qt.cpp:1: <QObject>: qs/ is free of Qt.*"
       "qs/uses_rho.cpp:1: \"rho/rhoengine.h\": rho/ stands beside qs/.*"
       "report/bare.cpp:1: \"kvtutils.h\" names no folder of the stack.*"
       "run/helper.cpp:1: \"tests/arith/mpz_util.h\": the program includes no test helper.*"
       "tests/arith/test_up.cpp:1: \"tests/qs/qs_test_util.h\": qs/ stands above arith/.*"
       "tests/root_helper.h:1: \"arith/amv.h\": the helpers of every folder include nothing of arith/.*"
       "7 includes against the stack of folders")
set_tests_properties(LayersTest.CheckFindsEachKindOfFault PROPERTIES
                     PASS_REGULAR_EXPRESSION "${kvt_expected}"
                     FAIL_REGULAR_EXPRESSION "allowed")

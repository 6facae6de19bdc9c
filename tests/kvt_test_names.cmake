# SPDX-License-Identifier: GPL-3.0-or-later
# Every name of the suite is one that `ctest -R` can be given back
# (cmake/KvtCheckTestNames.cmake), and the check finds each kind of fault
# in a list made for it while letting good names through.
set(kvt_check_test_names ${PROJECT_SOURCE_DIR}/cmake/KvtCheckTestNames.cmake)

add_test(NAME TestNamesTest.EveryNameIsReadable
         COMMAND ${CMAKE_COMMAND} -DKVT_BUILD=${CMAKE_BINARY_DIR} -P ${kvt_check_test_names})

set(kvt_names_fixture ${CMAKE_CURRENT_BINARY_DIR}/test-names-fixture.txt)
file(WRITE ${kvt_names_fixture}
     "Table/SemiprimeTest.Factors/24-byte object <00-54 DE-CD C3-55 00-00>\n"
     "Rows/RunLetterTest.Letters/Neither  # GetParam() = 96-byte object <96-BB>\n"
     "Bounds/RhoBoundTest.BoundReached/3\n"
     "Table/DescribeNumberLines.WritesValueAndVerdict/2 with 20 bases\n"
     "Numbers/OneRoundTest.SameRunAsBefore/N1000000016000000063_pairs254\n"
     "LayersTest.IncludesKeepToTheStack\n"
     "Bounds/RhoBoundTest.BoundReached/Bound3\n")
add_test(NAME TestNamesTest.CheckFindsEachKindOfFault
         COMMAND ${CMAKE_COMMAND} -DKVT_NAMES=${kvt_names_fixture} -P ${kvt_check_test_names})
string(CONCAT kvt_names_expected
       "SemiprimeTest.Factors/24-byte object <00-54 DE-CD C3-55 00-00>: not only.*"
       "Neither  # GetParam.*: not only.*"
       "RhoBoundTest.BoundReached/3: a case named by its index.*"
       "2 with 20 bases: not only.*"
       "4 of 7 test names cannot be given back")
set_tests_properties(TestNamesTest.CheckFindsEachKindOfFault PROPERTIES
                     PASS_REGULAR_EXPRESSION "${kvt_names_expected}"
                     FAIL_REGULAR_EXPRESSION "N1000000016000000063_pairs254:|Stack:|Bound3:")

# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of the program form a stack of layers, lowest first. A folder
# uses only the folders of the layers below its own: never one of a higher
# layer, never the other folder of its own layer. tests/, bench/ and fuzz/
# mirror the folders and keep to the same rule. The top CMakeLists.txt adds
# the folders in this order; KvtCheckIncludes.cmake checks the includes of
# every source against it and kvt_check_layer_links() the libraries that
# each folder's targets link.
set(KVT_LAYERS
    "base"                    # exceptions, files, tick counter, scope guard
    "arith"                   # unit Amv and the primes table
    "report"                  # unit Kvtutils: descriptions, small primes, powers
    "engine"                  # the contract that every engine speaks
    "sieve"                   # what the two quadratic sieves share
    "rho qs siqs"             # the three engines, without a toolkit
    "run"                     # the factorisation run, the engines without a window, kvt-batch
    "uikit"                   # the widget kit, the help viewer, the pictures
    "windows/rho windows/qs windows/siqs windows/complete"  # the windows of the engines and of the complete run
    "app"                     # the main window, the dialogs, the program
)

# KVT_FOLDERS: every folder, in the order of the layers. KVT_LAYER_<folder>:
# the folder's layer, 0 for base/.
set(KVT_FOLDERS)
set(kvt_layer 0)
foreach(kvt_layer_folders IN LISTS KVT_LAYERS)
    separate_arguments(kvt_layer_folders)
    foreach(kvt_folder IN LISTS kvt_layer_folders)
        list(APPEND KVT_FOLDERS ${kvt_folder})
        set(KVT_LAYER_${kvt_folder} ${kvt_layer})
    endforeach()
    math(EXPR kvt_layer "${kvt_layer} + 1")
endforeach()

# kvt_folder_of(<path> <variable>): the folder of the stack that holds
# <path> (relative to the repository), or "" when none does.
function(kvt_folder_of path variable)
    set(found "")
    foreach(folder IN LISTS KVT_FOLDERS)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0)
            set(found ${folder})
            break()
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# kvt_may_use(<user> <used> <variable>): TRUE when folder <user> may use
# folder <used>: its own, or one of a lower layer.
function(kvt_may_use user used variable)
    if(user STREQUAL used OR KVT_LAYER_${used} LESS KVT_LAYER_${user})
        set(${variable} TRUE PARENT_SCOPE)
    else()
        set(${variable} FALSE PARENT_SCOPE)
    endif()
endfunction()

# kvt_add_folder(<dir>): add_subdirectory(<dir>) for a folder of the stack
# ("qs") or a folder of tests/ or bench/ mirroring one ("tests/qs"), when
# it exists; kvt_check_layer_links() then checks what its targets link.
function(kvt_add_folder dir)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
        set_property(GLOBAL APPEND PROPERTY KVT_ADDED_FOLDERS ${dir})
    endif()
endfunction()

# Every library and program of the folders added links only the program's
# libraries of its own folder and of lower layers (tests and benchmarks as
# the folder they mirror); a failure stops the configuration.
function(kvt_check_layer_links)
    get_property(dirs GLOBAL PROPERTY KVT_ADDED_FOLDERS)
    set(failures "")
    foreach(dir IN LISTS dirs)
        string(REGEX REPLACE "^(tests|bench)/" "" folder ${dir})
        get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(libraries ${target} LINK_LIBRARIES)
            if(NOT libraries)
                continue()
            endif()
            foreach(library IN LISTS libraries)
                if(NOT TARGET ${library})
                    continue()
                endif()
                get_target_property(library_dir ${library} SOURCE_DIR)
                file(RELATIVE_PATH library_path ${PROJECT_SOURCE_DIR} ${library_dir})
                kvt_folder_of("${library_path}/" library_folder)
                if(library_folder STREQUAL "")
                    continue()
                endif()
                kvt_may_use(${folder} ${library_folder} allowed)
                if(NOT allowed)
                    string(APPEND failures "\n  ${target} (${dir}/) links ${library} (${library_folder}/)")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(failures)
        message(FATAL_ERROR "Libraries linked against the stack of folders:${failures}")
    endif()
endfunction()

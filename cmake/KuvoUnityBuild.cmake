# Unity build by folder, for the test build: every target compiles the sources of one folder in batches
# of at most KUVO_UNITY_BATCH files, each batch one compiler run. Most of a run over one file goes on the
# headers, which a batch reads once. A batch never mixes folders, so a new file changes only its folder's
# batches and can clash (a helper of the same name in an anonymous namespace) only with files beside it.
set(KUVO_UNITY_BATCH 10 CACHE STRING "Most source files in one unity batch")

# Files that define a file-local name (in an anonymous namespace) that a file beside them defines too: they
# compile on their own. Renaming the helper is the better mend where a file is not in flux.
set(KUVO_UNITY_ALONE
    src/Platform/Linux/PortalDesktopLook.cpp
    src/Platform/Linux/PulseAudioRouting.cpp
    src/Platform/Linux/UPowerPowerSources.cpp
    tests/Features/Clipboard/ClipboardStore_test.cpp
    tests/Features/Notch/Agents/AgentPaths_test.cpp
    tests/KuvoKit/KuvoSettingsLayout_test.cpp
    tests/Support/ShortcutStore_test.cpp)

function(kuvo_unity_build_by_folder target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    set(folders "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
        # Generated sources (resources, moc) compile on their own.
        if(NOT path MATCHES "\\.cpp$" OR path MATCHES "^${CMAKE_BINARY_DIR}/")
            continue()
        endif()
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
        if(relative IN_LIST KUVO_UNITY_ALONE)
            continue()
        endif()
        cmake_path(GET relative PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        list(APPEND files_${key} ${path})
        list(APPEND folders ${key})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(key IN LISTS folders)
        # Batches of even size: eleven files make two batches of six and five, not ten and one.
        list(LENGTH files_${key} count)
        math(EXPR batches "(${count} + ${KUVO_UNITY_BATCH} - 1) / ${KUVO_UNITY_BATCH}")
        math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
        set(index 0)
        foreach(path IN LISTS files_${key})
            math(EXPR batch "${index} / ${size}")
            set_property(SOURCE ${path} DIRECTORY ${directory} PROPERTY UNITY_GROUP ${key}_${batch})
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Every library and executable of the tree, once all are defined.
function(kuvo_unity_build_everywhere)
    set(directories ${CMAKE_SOURCE_DIR})
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
                kuvo_unity_build_by_folder(${target})
            endif()
        endforeach()
    endwhile()
endfunction()

# GCC warns when a class of an anonymous namespace is the base of one declared outside the main file, as a
# header would do it; in a batch every source but the first is outside the main file.
add_compile_options(-Wno-subobject-linkage)

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kuvo_unity_build_everywhere)

# With the sanitizers' debug information the precompiled header of Qt Widgets is some 300 MB; loading it
# costs a compiler run more than reading the few Qt headers its files include (eight files alone: a
# quarter more processor time with it).
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)

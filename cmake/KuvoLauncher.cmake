# The launcher's Exec value for `program`, as the Desktop Entry rules read it: an argument holding a
# reserved character is double-quoted with \" \` \$ \\ inside, "%" is doubled, and the file's own string
# escape for the backslash comes last. DesktopEntry::execValue in the program writes the same.
function(kuvo_desktop_exec program out_var)
    set(value "${program}")
    string(REPLACE "%" "%%" value "${value}")
    if(value MATCHES "[ \t\n\"'\\\\<>~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(REPLACE "`" "\\`" value "${value}")
        string(REPLACE "$" "\\$" value "${value}")
        set(value "\"${value}\"")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Writes the launcher from `template` to `output`, starting `program` by its absolute path: a prefix off
# the desktop's PATH (~/.local) still starts from the menu.
function(kuvo_write_launcher template output program)
    kuvo_desktop_exec("${program}" KUVO_LAUNCHER_EXEC)
    configure_file("${template}" "${output}" @ONLY NO_SOURCE_PERMISSIONS)
endfunction()

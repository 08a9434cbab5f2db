# The Windows programs' resources: the icon, the version resource and the
# manifest (per-monitor DPI awareness, the UTF-8 active code page, the
# common controls); limitcalc.exe as a GUI-subsystem program, no console.
# LIMITCALC_WINDOWS_ICON names the .ico file (scripts/build-windows renders it
# from the program's own icon); without it the programs carry none.
set(LIMITCALC_WINDOWS_ICON "" CACHE FILEPATH "The programs' icon (.ico)")

function(limitcalc_windows_resources target description)
    set(LIMITCALC_RC_NAME ${target})
    set(LIMITCALC_RC_DESCRIPTION "${description}")
    set(LIMITCALC_RC_VERSION ${PROJECT_VERSION}.0)
    string(REPLACE "." "," LIMITCALC_RC_VERSION_COMMAS ${LIMITCALC_RC_VERSION})
    set(LIMITCALC_RC_COPYRIGHT "Licença: ver LICENSE")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows-resources/${target})
    set(LIMITCALC_RC_MANIFEST ${dir}/${target}.manifest)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/limitcalc.manifest.in ${LIMITCALC_RC_MANIFEST} @ONLY)
    set(LIMITCALC_RC_ICON ${LIMITCALC_WINDOWS_ICON})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/program.rc.in ${dir}/${target}.rc @ONLY
                   NEWLINE_STYLE UNIX)
    if(NOT LIMITCALC_WINDOWS_ICON)
        file(READ ${dir}/${target}.rc text)
        string(REGEX REPLACE "1 ICON [^\n]*\n" "" text "${text}")
        file(WRITE ${dir}/${target}.rc "${text}")
    endif()
    target_sources(${target} PRIVATE ${dir}/${target}.rc)
    set_property(SOURCE ${dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${LIMITCALC_RC_MANIFEST} ${LIMITCALC_WINDOWS_ICON})
endfunction()

limitcalc_windows_resources(limitcalc-cli "Calculadora de limitador: linha de comando")
if(TARGET limitcalc)
    limitcalc_windows_resources(limitcalc "Calculadora de limitador para PA")
    set_target_properties(limitcalc PROPERTIES WIN32_EXECUTABLE ON)
endif()

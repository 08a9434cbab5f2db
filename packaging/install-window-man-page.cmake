# Run by the install (the variables come from install(CODE) before it): writes
# the window's man page with the article's path under the prefix installed to,
# compressed without a time stamp as the other man pages, into man1.
foreach(folder docdir mandir)
    if(IS_ABSOLUTE "${limitcalc_${folder}}")
        set(${folder} "${limitcalc_${folder}}")
    else()
        set(${folder} "${CMAKE_INSTALL_PREFIX}/${limitcalc_${folder}}")
    endif()
endforeach()
# A hyphen in a man page is written \-, so that it is not taken for a dash.
string(REPLACE "-" "\\-" LIMITCALC_ARTICLE_PAGE_PATH "${docdir}/${limitcalc_article_name}")
configure_file("${limitcalc_man_source}" "${limitcalc_man_work}/limitcalc.1" @ONLY)
execute_process(COMMAND "${limitcalc_gzip}" -9 -n -c "${limitcalc_man_work}/limitcalc.1"
                OUTPUT_FILE "${limitcalc_man_work}/limitcalc.1.gz"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not compress ${limitcalc_man_work}/limitcalc.1")
endif()
file(INSTALL "${limitcalc_man_work}/limitcalc.1.gz" DESTINATION "${mandir}/man1")

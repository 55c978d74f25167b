# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time: makes the installed file types, desktop entry and icon known at once.
# Skipped when installing into a staging folder (DESTDIR), where the caches would be wrong.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
set(data "${CMAKE_INSTALL_PREFIX}/${KORVANE_DATADIR}")
if(IS_ABSOLUTE "${KORVANE_DATADIR}")
    set(data "${KORVANE_DATADIR}")
endif()

function(korvane_refresh tool)
    find_program(program ${tool} NO_CACHE)
    if(NOT program)
        message(STATUS "${tool} not found: run it later to refresh ${ARGV1}")
        return()
    endif()
    execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(WARNING "${tool} ${ARGN} failed (${result})")
    endif()
endfunction()

korvane_refresh(update-mime-database "${data}/mime")
if(EXISTS "${data}/applications")
    korvane_refresh(update-desktop-database "${data}/applications")
endif()
# An icon cache is only kept up to date, never started: without one the icons are read
# from their folders, while a new cache would hide icons installed later without it.
if(EXISTS "${data}/icons/hicolor/icon-theme.cache")
    korvane_refresh(gtk-update-icon-cache -q -t -f "${data}/icons/hicolor")
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# The view models take their rows from the readers: no source under the folder opens the
# database, prepares a statement or names one of the statement catalogue's.
file(GLOB_RECURSE sources "${ROOT}/*.cpp" "${ROOT}/*.h")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX
         "#include [<\"](LocalDBRequests|SyncDatabase|SyncTransaction|SqlCipher|DatabaseFile|DatabaseKey|sqlite3)\\.h[>\"]|LocalDBQueries::|LocalDBRequests|SyncDatabase")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name "${ROOT}" "${source}")
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "view models reach the database themselves:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} view model sources read through the readers only")

# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the shipped database file with the sqlcipher shell under the client's cipher
# settings and checks its tables and columns.
#   cmake -DSHELL=<sqlcipher> -DTOOL=<kivora-make-db> -DDB=<file> -DQUERIES=<sql> -P check_shipped_db.cmake

execute_process(COMMAND "${TOOL}" --print-raw-key OUTPUT_VARIABLE key RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT key MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "kivora-make-db --print-raw-key failed")
endif()
string(LENGTH "${key}" length)
if(NOT length EQUAL 64)
    message(FATAL_ERROR "the raw key has ${length} hex digits, not 64")
endif()

execute_process(
    COMMAND "${SHELL}" -batch -cmd "PRAGMA key = \"x'${key}'\";" -cmd "PRAGMA cipher_page_size = 1024;" "${DB}"
    INPUT_FILE "${QUERIES}" OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR errors)
    message(FATAL_ERROR "sqlcipher could not read ${DB}: ${errors}")
endif()

# "cid|name|type|notnull|default|pk" lines, each table introduced by a "table|<name>" line.
string(REPLACE "\n" ";" lines "${output}")
set(found "")
set(next_is_auto_vacuum FALSE)
foreach(line IN LISTS lines)
    if(next_is_auto_vacuum)
        string(APPEND found "\nauto_vacuum: ${line}")
        set(next_is_auto_vacuum FALSE)
    elseif(line STREQUAL "auto_vacuum")
        set(next_is_auto_vacuum TRUE)
    elseif(line MATCHES "^table\\|(.+)$")
        string(APPEND found "\n${CMAKE_MATCH_1}:")
    elseif(line MATCHES "^[0-9]+\\|([^|]+)\\|")
        string(APPEND found " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^autoincrement\\|(.*)$")
        string(APPEND found "\nproducts autoincrement: ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^tables\\|(.*)$")
        string(APPEND found "\ntables: ${CMAKE_MATCH_1}")
    endif()
endforeach()

set(expected "
tables: 11
products autoincrement: 1
users: id user_id phone_number pin dob email first_name last_name chip_id country_code gender town merchant_id store_id status activated_on last_update
app: id regID OS appVersion device_number
db_tbl_update: db_tbl_name last_update
products: id merchant_item_id title author description price merchant_id
discount_types: id discount_type title
stores: store_id store_name merchant_id
merchants: merchant_id merchant_name
history: sale_id product_id old_price new_price products_count created_at
mass_discounts: discount_id product_id new_price discount_type_id discount_value created_at end_date infinite
personal_discounts: discount_id product_id new_price discount_type_id discount_value created_at end_date infinite
images: product_id image flag view
auto_vacuum: 0
rows: 0")
string(REGEX MATCH "rows\\|([0-9]+)" rows "${output}")
string(APPEND found "\nrows: ${CMAKE_MATCH_1}")
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "The shipped database differs.\nExpected:${expected}\nFound:${found}")
endif()
message(STATUS "The shipped database holds the eleven empty tables")

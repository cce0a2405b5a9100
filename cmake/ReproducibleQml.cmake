# SPDX-License-Identifier: GPL-3.0-or-later
# Qt 6.4's QML compiler declares the variables of each function it compiles in an order that
# changes from run to run (a hash of addresses), and with it the code the C++ compiler makes:
# every QML module of the project compiles through a wrapper that puts them in a fixed order.
get_target_property(KIVORA_REAL_QMLCACHEGEN Qt6::qmlcachegen IMPORTED_LOCATION)
if(NOT KIVORA_REAL_QMLCACHEGEN)
    get_target_property(KIVORA_REAL_QMLCACHEGEN Qt6::qmlcachegen LOCATION)
endif()
set(KIVORA_ORDER_QML_DECLARATIONS "${CMAKE_CURRENT_LIST_DIR}/order-qml-declarations.pl")
set(KIVORA_QMLCACHEGEN "${CMAKE_BINARY_DIR}/qmlcachegen-ordered")
configure_file("${CMAKE_CURRENT_LIST_DIR}/qmlcachegen-ordered.in" "${KIVORA_QMLCACHEGEN}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)

# Qt's qt_add_qml_module, with the wrapper as the module's QML compiler.
function(qt_add_qml_module target)
    if(TARGET ${target})
        set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_EXECUTABLE "${KIVORA_QMLCACHEGEN}")
    endif()
    _qt_add_qml_module(${target} ${ARGN})
endfunction()

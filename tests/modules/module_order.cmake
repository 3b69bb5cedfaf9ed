# Checks that the modules under src/ include one another in one direction only:
# app -> subsystems -> data -> platform, and among the subsystems only those
# listed before them. The subsystems that list and print a period's rows (reports,
# annual, otherincome, ledger, personnel) stand side by side after the returns: each
# may include the subsystems up to taxreturns, never one another. Run as
#   cmake -DSRC=<folder holding the modules> -P module_order.cmake
# It names every file and include that breaks the order and fails if there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "module_order: SRC must name the source folder (got '${SRC}')")
endif()

# What each module may include besides itself.
set(allowed_platform   "")
set(allowed_data       platform)
set(allowed_codelists  data platform)
set(allowed_common     codelists data platform)
set(allowed_payroll    common codelists data platform)
set(allowed_payslips   payroll common codelists data platform)
set(allowed_payments   payslips payroll common codelists data platform)
set(allowed_taxreturns payments payslips payroll common codelists data platform)
set(side_by_side reports annual otherincome ledger personnel)
foreach(module IN LISTS side_by_side)
  set(allowed_${module} taxreturns payments payslips payroll common codelists data platform)
endforeach()
set(allowed_app ${side_by_side} taxreturns payments payslips payroll common codelists data platform)
set(modules platform data codelists common payroll payslips payments taxreturns ${side_by_side} app)

file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp")
list(SORT sources)
set(broken 0)
foreach(rel IN LISTS sources)
  string(REGEX MATCH "^[^/]+" module "${rel}")
  if(NOT module IN_LIST modules)
    if(rel MATCHES "/")
      message(SEND_ERROR "module_order: src/${rel} is in a folder the order does not know (${module})")
      math(EXPR broken "${broken} + 1")
    endif()
    continue()
  endif()
  file(STRINGS "${SRC}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+" used "${target}")
    if(used STREQUAL module OR NOT used IN_LIST modules)
      continue() # the module's own files, or a path relative to the file
    endif()
    if(NOT used IN_LIST allowed_${module})
      message("module_order: src/${rel} includes \"${target}\": ${module} may not include ${used}")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "module_order: no sources under ${SRC}")
endif()
if(broken GREATER 0)
  message(FATAL_ERROR "module_order: ${broken} include(s) break the module order")
endif()
message("module_order: ${count} files keep the module order")

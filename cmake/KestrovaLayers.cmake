# Each layer is one static library made of every source file in its folder, so a new
# class only needs its files dropped into the right place.
function(kestrova_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Kestrova)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# Every target a target links, directly or through the libraries it links (LINK_ONLY
# wrappers unwrapped, Qt:: aliases named as Qt6::), into the variable out.
function(kestrova_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${current} ${prop})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        string(REGEX REPLACE "^Qt::" "Qt6::" lib "${lib}")
        if(lib MATCHES "^\\$<" OR NOT TARGET ${lib} OR lib IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${lib})
        list(APPEND queue ${lib})
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# A layer below the interface: its link closure holds neither Qt Gui nor Qt Widgets (a
# configure error otherwise), and a test reads its sources for interface includes, so an
# include added later fails the suite without a new configure run.
function(kestrova_check_layer_without_gui target dir)
  kestrova_link_closure(${target} closure)
  foreach(forbidden Qt6::Gui Qt6::Widgets Qt6::GuiPrivate Qt6::WidgetsPrivate)
    if(forbidden IN_LIST closure)
      message(FATAL_ERROR "${target} (${dir}) must not link ${forbidden}; it links: ${closure}")
    endif()
  endforeach()
  get_target_property(gui_dirs Qt6::Gui INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  # The folders go to the script as one argument, "|" between them.
  string(JOIN "|" header_dirs ${gui_dirs} ${widget_dirs})
  set(check_args -DLAYER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/${dir} -DLAYER_NAME=${target}
      -DINTERFACE_HEADER_DIRS=${header_dirs})
  # Once now, so that a bad include stops the configure run too.
  execute_process(COMMAND ${CMAKE_COMMAND} ${check_args} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${text}")
  endif()
  if(KESTROVA_TESTS)
    add_test(NAME Layers.${target}IncludesNoInterfaceHeader
             COMMAND ${CMAKE_COMMAND} ${check_args} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
  endif()
endfunction()

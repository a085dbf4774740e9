# Fails when the Linguist sources are not in step with the code: lupdate run over the sources
# into a copy of each .ts file must find no text that is new, changed or gone.
#   cmake -DLUPDATE=... -DSOURCES="ui;skin;sheet" -DTS_DIR=... -DWORK=... -P TranslationsInStep.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB ts_files ${TS_DIR}/*.ts)
if(NOT ts_files)
  message(FATAL_ERROR "no .ts files in ${TS_DIR}")
endif()
foreach(ts ${ts_files})
  get_filename_component(name ${ts} NAME)
  configure_file(${ts} ${WORK}/${name} COPYONLY)
  execute_process(COMMAND ${LUPDATE} -silent -locations none -source-language zh_CN ${SOURCES} -ts ${WORK}/${name}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}")
  endif()
  file(READ ${ts} before)
  file(READ ${WORK}/${name} after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${name} is not in step with the sources: run `cmake --build build --target numora-lupdate` and translate what it marks unfinished")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

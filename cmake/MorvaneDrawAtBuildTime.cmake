# morvane_draw_command(<out-var> <program-target>)
# Sets <out-var> to the command line that runs <program-target>, a program that starts a Qt
# application to draw pictures at build time, with a run-time folder of its own in the build tree.
# A Qt application looks for the user's run-time folder as it starts; where XDG_RUNTIME_DIR is not
# set (a build from a login without a session, a CI job), Qt makes /tmp/runtime-<user> and leaves
# it behind. Each program gets a folder of its own, so that programs drawing side by side never
# race to make one folder; Qt makes it, mode 0700, at the first run.
function(morvane_draw_command out_var program)
  set(${out_var}
    ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/${program}.runtime
    $<TARGET_FILE:${program}>
    PARENT_SCOPE)
endfunction()

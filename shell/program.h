// The outer frame of every run of the camera program: the registration switches, the plug-in class on
// the session bus with its idle shutdown, and the application run.
#pragma once

namespace shell {

// The process's exit status: 0 on success, 1 when a switch failed or the program could not start.
int WinMain(int argc, char** argv);

}  // namespace shell

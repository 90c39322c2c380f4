#pragma once

namespace Testing {

// For a test program that runs the real program against a cluster of its own: the ports that the
// program always takes on its machine (its file uploader's listening port, the broker port it looks at
// first) become this test program's alone. The rest of the program moves into a network namespace of
// its own with its loopback up, its own machine as far as ports go (as root a network namespace alone,
// so that the peers' servers still switch to their system accounts; otherwise inside a user namespace
// that maps the user to itself), once a trial in a child process has shown that one can be used here.
// Where the system allows none (a container without the capability, user namespaces turned off or
// without rights), or RIZIVE_TEST_OWN_NETWORK is "turns", it waits for its turn instead: a name in the
// network's abstract socket space, held until the program ends, however it ends. Says on standard
// error which it is. Call first in main, while the process has one thread; exits the process when the
// namespace fails after its trial or the wait for a turn runs out.
void takeOwnNetwork();
// Waits for the turn as takeOwnNetwork does where it finds no namespace: for a test program that runs
// such a class among others that need the machine's own peers.
void takeNetworkTurn();

} // namespace Testing

#pragma once
// The strips below an edition's panel that the editions with a master alarm
// strip build alike: the master alarm strip over the edition's alarms and the
// global strip (drawn with its top edge) right under it.
//
// Threads: GUI thread (an edition's builder).
// Ownership: the strips are children of the main frame.

#include <string>
#include <vector>

class Kavrel;
class KavrelMainFrame;

// Adds the master alarm strip at y over members (the standard height, 30
// pixels in from the left and 10 from the right), then the global strip
// below it; both width wide. The master alarm groups alarms that must be
// registered before, normally by the panel built first.
void AddMasterAlarmAndGlobalStrips(Kavrel* core, KavrelMainFrame* mainFrame, int y, int width,
                                   std::vector<std::string> members);

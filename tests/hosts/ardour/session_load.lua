-- Second half of the Ardour check: loads the saved session (whose chunk ardour_check.sh may
-- have edited), checks that the plug-in is back and audio still passes, and saves again so
-- that the chunk the plug-in now gives can be compared. CONFIG as in session_save.lua.

local session = load_session(CONFIG.dir, CONFIG.name)
if not session then fail("session not loaded") end
log("ok session loaded")

local route = session:route_by_name("check")
if route:isnil() then fail("track missing") end
local processor = route:nth_plugin(0)
if processor:isnil() then fail("plug-in missing after load") end
log("ok plug-in back: " .. processor:display_name())

check_audio_and_save(session, route:to_track())

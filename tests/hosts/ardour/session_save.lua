-- First half of the Ardour check: a headless session with the plug-in on a stereo track,
-- its audio checked and the session saved with the plug-in's chunk. CONFIG (result, dir,
-- name, plugin, min_db, max_db) and session_common.lua are prepended by ardour_check.sh.

local session = create_session(CONFIG.dir, CONFIG.name, 48000)
if not session then fail("no session") end
log("ok session created")

local tracks = session:new_audio_track(2, 2, nil, 1, "check", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, CONFIG.plugin, ARDOUR.PluginType.LXVST, "")
if plugin:isnil() then fail("plug-in not found: " .. CONFIG.plugin) end
track:add_processor_by_index(plugin, 0, nil, true)
log("ok plug-in added")

check_audio_and_save(session, track)

-- Prints mpv's own counts when playback ends: frames shown and dropped.
local started = nil
mp.register_event("playback-restart", function()
    if not started then started = mp.get_time() end
end)
mp.register_event("shutdown", function() end)
mp.add_hook("on_unload", 50, function()
    local elapsed = started and (mp.get_time() - started) or 0
    local decoderDrops = mp.get_property_number("decoder-frame-drop-count", 0)
    local outputDrops = mp.get_property_number("frame-drop-count", 0)
    local frames = mp.get_property_number("estimated-frame-number", 0)
    io.stderr:write(string.format("mpv-counts frames %d seconds %.2f decoder-drops %d vo-drops %d\n",
        frames, elapsed, decoderDrops, outputDrops))
end)

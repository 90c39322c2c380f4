-- Captures of the drag-out tests, with ids in the 58000s that no other test uses.
-- Chain 58001: one recording in four containers, every clip at chunk index 0 of its source's chunk
-- group (cam-c QuickTime ProRes 58001, cam-a OP-Atom 58002, cam-b OP1a 58003, cam-d QuickTime DNxHD
-- 58004). Chain 58010: one source chunked into clips 58011 and 58012 whose files share a master mob.
-- Chain 58020: a single chunk. Chain 58030: two chunks of different master mobs.
INSERT INTO corvanel.chains (chain_id, project, tape, recording_id) VALUES
  (58001, 'dragout', 'tape-58001', '{58001000-0000-0000-0000-000000000001}'),
  (58010, 'dragout', 'tape-58010', '{58010000-0000-0000-0000-000000000001}'),
  (58020, 'dragout', 'tape-58020', '{58020000-0000-0000-0000-000000000001}'),
  (58030, 'dragout', 'tape-58030', '{58030000-0000-0000-0000-000000000001}');

INSERT INTO corvanel.chunk_groups (chunk_group_id, source, chunk_group_uuid) VALUES
  (58101, 'cam-c', '58101000-0000-0000-0000-000000000001'),
  (58102, 'cam-a', '58102000-0000-0000-0000-000000000001'),
  (58103, 'cam-b', '58103000-0000-0000-0000-000000000001'),
  (58104, 'cam-d', '58104000-0000-0000-0000-000000000001'),
  (58110, 'cam-a', '58110000-0000-0000-0000-000000000001'),
  (58120, 'cam-a', '58120000-0000-0000-0000-000000000001'),
  (58130, 'cam-a', '58130000-0000-0000-0000-000000000001');

INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES
  (58001, 58101), (58001, 58102), (58001, 58103), (58001, 58104),
  (58010, 58110), (58020, 58120), (58030, 58130);

INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) VALUES
  (58101, 58001, 0), (58102, 58002, 0), (58103, 58003, 0), (58104, 58004, 0),
  (58110, 58011, 0), (58110, 58012, 1),
  (58120, 58021, 0),
  (58130, 58031, 0), (58130, 58032, 1);

INSERT INTO corvanel.clip_meta_data (clip_meta_id, clipname) VALUES
  (58001, 'dragout-prores'), (58002, 'dragout-opatom'), (58003, 'dragout-op1a'), (58004, 'dragout-dnxhd'),
  (58011, 'dragout-chunk-0'), (58012, 'dragout-chunk-1'), (58021, 'dragout-single'),
  (58031, 'dragout-split-0'), (58032, 'dragout-split-1');

INSERT INTO corvanel.clips (clip_id, asset_id, clip_meta_id) VALUES
  (58001, 58001, 58001), (58002, 58002, 58002), (58003, 58003, 58003), (58004, 58004, 58004),
  (58011, 58011, 58011), (58012, 58012, 58012), (58021, 58021, 58021),
  (58031, 58031, 58031), (58032, 58032, 58032);

INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES
  (58501, 58001), (58502, 58002), (58503, 58003), (58504, 58004),
  (58511, 58011), (58512, 58012), (58521, 58021), (58531, 58031), (58532, 58032);

-- Mob ids as the AAF files wrote them; one holds a quote, as a foreign file may.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (58502, 'dragout-opatom.aaf', '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.5802',
   '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.6802',
   '58002000-0000-0000-0000-000000000001'),
  (58511, NULL, NULL, NULL, '58010000-0000-0000-0000-0000000000aa'),
  (58512, NULL, NULL, NULL, '58010000-0000-0000-0000-0000000000aa'),
  (58521, NULL, NULL, NULL, '58020000-0000-0000-0000-0000000000aa'),
  (58531, NULL, NULL, NULL, '58030000-0000-0000-0000-0000000000aa'),
  (58532, NULL, NULL, NULL, '58030000-0000-0000-0000-0000000000bb'),
  (58599, '../outside.aaf', 'x''); DROP TABLE corvanel.chains; --', 'x'' OR ''1''=''1', NULL);

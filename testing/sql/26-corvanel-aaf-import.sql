-- What the AAF import's relinking finds: the tape mob of file 980001, which clip 98001 uses, and
-- clip 98002 by its clip name. Ids far above those other tests make up.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (980001, NULL, '{5d3a7c10-0000-4000-8000-000000980001}', 'aaf-import-file-mob-1', 'aaf-import-master-mob-1');
INSERT INTO corvanel.clip_meta_data (clip_meta_id, clipname) VALUES
  (98001, 'aaf import tape clip'), (98002, 'aaf import named clip');
INSERT INTO corvanel.clips (clip_id, asset_id, clip_meta_id) VALUES (98001, NULL, 98001), (98002, NULL, 98002);
INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (980001, 98001);

-- The second sighting of a mob competes with its clip's capture and parent: each case's first clip is
-- found by the tape mob of its file; the capture chunks and parents name the competitors.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (981101, NULL, '{5d3a7c10-0000-4000-8000-000000981101}', 'relink-capture-mob', NULL),
  (981201, NULL, '{5d3a7c10-0000-4000-8000-000000981201}', 'relink-capture-tie-mob', NULL),
  (981301, NULL, '{5d3a7c10-0000-4000-8000-000000981301}', 'relink-parent-mob', NULL),
  (981401, NULL, '{5d3a7c10-0000-4000-8000-000000981401}', 'relink-parent-small-mob', NULL),
  (981501, NULL, '{5d3a7c10-0000-4000-8000-000000981501}', 'relink-both-mob', NULL);
INSERT INTO corvanel.clips (clip_id, asset_id, clip_meta_id) VALUES
  (98110, NULL, NULL), (98120, NULL, NULL), (98130, NULL, NULL), (98140, NULL, NULL), (98150, NULL, NULL);
INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES
  (981101, 98110), (981201, 98120), (981301, 98130), (981401, 98140), (981501, 98150);
-- Chunk 0 of capture 398110 holds 98110 and two larger clips; 98113 lies in chunk 1, no competitor.
INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES
  (398110, 981100), (398120, 981200), (398150, 981500);
INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) VALUES
  (981100, 98110, 0), (981100, 98111, 0), (981100, 98112, 0), (981100, 98113, 1),
  (981200, 98120, 0), (981200, 98121, 0),
  (981500, 98150, 0), (981500, 98151, 0);

-- An R3D recording: clips 98160 and 98161 are one capture's two files, in order; 98170 is a capture of
-- one file. The import's entries of an R3D component follow the capture.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (981601, NULL, '{5d3a7c10-0000-4000-8000-000000981601}', 'r3d-chain-mob', NULL),
  (981701, NULL, '{5d3a7c10-0000-4000-8000-000000981701}', 'r3d-single-mob', NULL);
INSERT INTO corvanel.clips (clip_id, asset_id, clip_meta_id) VALUES (98160, NULL, NULL), (98170, NULL, NULL);
INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (981601, 98160), (981701, 98170);
INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES (398160, 981600), (398170, 981700);
INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) VALUES
  (981600, 98160, 0), (981600, 98161, 1), (981700, 98170, 0);

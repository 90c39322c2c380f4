-- What the AAF import's relinking finds: the tape mob of file 980001, which clip 98001 uses, and
-- clip 98002 by its clip name. Ids far above those other tests make up.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (980001, NULL, '{5d3a7c10-0000-4000-8000-000000980001}', 'aaf-import-file-mob-1', 'aaf-import-master-mob-1');
INSERT INTO corvanel.clip_meta_data (clip_meta_id, clipname) VALUES
  (98001, 'aaf import tape clip'), (98002, 'aaf import named clip');
INSERT INTO corvanel.clips (clip_id, asset_id, clip_meta_id) VALUES (98001, NULL, 98001), (98002, NULL, 98002);
INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (980001, 98001);

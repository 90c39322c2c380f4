-- The corvanel tables that the program reads and writes: files, clips and their captures, assets with
-- their links, essences, clip metadata, sites, media spaces with their locations, collections, images,
-- vendor data, archive tags, log entries and markers, and proxies. Date-times are DATETIME holding UTC
-- clock values. There are no foreign keys: the program removes the rows that refer to what it deletes.

CREATE TABLE corvanel.files (
  file_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  created DATETIME NULL,
  modified DATETIME NULL,
  owner VARCHAR(255) NULL,
  type VARCHAR(64) NULL,
  filesize BIGINT NULL,
  -- The versioned text of the content hash, or a placeholder's "placeholder_<uuid>".
  hash VARBINARY(128) NOT NULL,
  asset_id INT NULL,
  is_placeholder TINYINT(1) NOT NULL DEFAULT 0,
  UNIQUE KEY files_hash (hash),
  KEY files_asset (asset_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.assets (
  asset_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  asset_type INT NOT NULL DEFAULT 0,
  comments TEXT NULL,
  thumbnail VARCHAR(255) NULL,
  uuid CHAR(36) NULL,
  last_modified DATETIME NULL,
  revision INT NULL,
  nle_id VARCHAR(255) NULL,
  version INT NULL,
  version_creation_time DATETIME NULL,
  version_collection_uuid CHAR(36) NULL,
  KEY assets_uuid (uuid)
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_files_assets (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  file_id INT NOT NULL,
  asset_id INT NULL,
  clip_id INT NULL,
  image_id INT NULL,
  KEY link_files_assets_file (file_id),
  KEY link_files_assets_asset (asset_id),
  KEY link_files_assets_clip (clip_id),
  KEY link_files_assets_image (image_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.sites (
  site_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  uuid CHAR(36) NOT NULL,
  name VARCHAR(255) NULL,
  label VARCHAR(255) NULL,
  color INT UNSIGNED NULL,
  hostname VARCHAR(255) NULL,
  is_local TINYINT(1) NOT NULL DEFAULT 0,
  deleted DATETIME NULL,
  connected TINYINT(1) NOT NULL DEFAULT 0,
  storage TINYINT(1) NOT NULL DEFAULT 0,
  KEY sites_uuid (uuid),
  KEY sites_local (is_local)
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_assets_sites (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  site_id INT NOT NULL,
  asset_id INT NOT NULL,
  KEY link_assets_sites_asset (asset_id),
  KEY link_assets_sites_site (site_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.clip_meta_data (
  clip_meta_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  clipname VARCHAR(255) NULL,
  scene VARCHAR(255) NULL,
  take VARCHAR(255) NULL,
  captured DATETIME NULL,
  timecode_in VARCHAR(40) NULL,
  timecode_out VARCHAR(40) NULL,
  clip_meta_data_uuid CHAR(36) NULL,
  KEY clip_meta_data_clipname (clipname)
) ENGINE=InnoDB;

CREATE TABLE corvanel.clips (
  clip_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  asset_id INT NULL,
  clip_meta_id INT NULL,
  virtual_parent_clip_id INT NULL,
  KEY clips_asset (asset_id),
  KEY clips_meta (clip_meta_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.video_essence (
  video_essence_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  file_id INT NULL,
  clip_id INT NULL,
  encoding_id INT NOT NULL DEFAULT 0,
  video_codec_id INT NULL,
  video_fcc VARCHAR(4) NULL,
  width INT NULL,
  height INT NULL,
  video_frame_rate VARCHAR(32) NULL,
  video_track INT NULL,
  aspect_ratio VARCHAR(32) NULL,
  timecode_start VARCHAR(40) NULL,
  timecode_end VARCHAR(40) NULL,
  datarate INT NULL,
  gop_length INT NULL,
  polarity VARCHAR(32) NULL,
  is_image_sequence TINYINT(1) NOT NULL DEFAULT 0,
  KEY video_essence_file (file_id),
  KEY video_essence_clip (clip_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.audio_essence (
  audio_essence_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  file_id INT NULL,
  clip_id INT NULL,
  bit_depth INT UNSIGNED NULL,
  rate INT UNSIGNED NULL,
  sample_count BIGINT NULL,
  track INT NULL,
  channel INT NULL,
  compression_id INT NULL,
  KEY audio_essence_file (file_id),
  KEY audio_essence_clip (clip_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.data_essence (
  data_essence_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  file_id INT NULL,
  clip_id INT NULL,
  track INT NULL,
  channel INT NULL,
  encoding_id INT NULL,
  closed_caption_type VARCHAR(32) NULL,
  KEY data_essence_file (file_id),
  KEY data_essence_clip (clip_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_files_aaf (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  file_id INT NOT NULL,
  aaf VARCHAR(255) NULL,
  source_mob_id VARCHAR(80) NULL,
  file_mob_id VARCHAR(80) NULL,
  master_mob_id VARCHAR(80) NULL,
  KEY link_files_aaf_file (file_id),
  KEY link_files_aaf_source (source_mob_id),
  KEY link_files_aaf_file_mob (file_mob_id)
) ENGINE=InnoDB;

-- Captures: a chain per recording, chunk groups per source, the clips of a chunk group by index.
CREATE TABLE corvanel.chains (
  chain_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  project VARCHAR(255) NULL,
  tape VARCHAR(255) NULL,
  recording_id VARCHAR(38) NULL,
  KEY chains_recording (recording_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.chunk_groups (
  chunk_group_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  source VARCHAR(255) NULL,
  chunk_group_uuid CHAR(36) NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_chains_groups (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  chain_id INT NOT NULL,
  chunk_group_id INT NOT NULL,
  KEY link_chains_groups_chain (chain_id),
  KEY link_chains_groups_group (chunk_group_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_chunk_groups_files (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  chunk_group_id INT NOT NULL,
  clip_id INT NOT NULL,
  chunk_index INT NOT NULL,
  KEY link_chunk_groups_files_group (chunk_group_id),
  KEY link_chunk_groups_files_clip (clip_id)
) ENGINE=InnoDB;

-- Log entries and markers of captures (the columns the client moves between chains).
CREATE TABLE corvanel.logging (
  log_entry_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  chain_id INT NULL,
  source VARCHAR(32) NOT NULL DEFAULT 'user',
  name VARCHAR(255) NULL,
  KEY logging_chain (chain_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.markers (
  marker_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  chain_id INT NULL,
  comment VARCHAR(255) NULL,
  KEY markers_chain (chain_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.proxy_files (
  proxy_file_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  filename VARCHAR(255) NOT NULL,
  version INT NOT NULL,
  source INT NOT NULL,
  type VARCHAR(32) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_clips_proxies (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  clip_id INT NOT NULL,
  proxy_file_id INT NOT NULL,
  KEY link_clips_proxies_clip (clip_id)
) ENGINE=InnoDB;

-- Media spaces as the admin service writes them; the uuid is kept in its braced text form.
CREATE TABLE corvanel.media_spaces (
  media_space_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  uuid VARCHAR(38) NULL,
  media_space_name VARCHAR(255) NULL,
  media_space_type VARCHAR(64) NULL,
  media_space_vendor VARCHAR(64) NULL,
  media_space_content_type VARCHAR(64) NULL,
  media_space_server VARCHAR(255) NULL,
  created DATETIME NULL,
  removed DATETIME NULL,
  credentials TEXT NULL,
  read_only INT NOT NULL DEFAULT 0,
  archive INT NOT NULL DEFAULT 0,
  browse INT NOT NULL DEFAULT 0,
  is_public INT NOT NULL DEFAULT 0,
  nearline INT NOT NULL DEFAULT 0,
  mount_total_size BIGINT NULL,
  mount_used_size BIGINT NULL,
  mount_last_checked DATETIME NULL,
  mount_last_state VARCHAR(255) NULL,
  scan_last DATETIME NULL,
  scan_enabled INT NOT NULL DEFAULT 0,
  scan_whitelist TEXT NULL,
  scan_blacklist TEXT NULL,
  scan_create_proxies INT NOT NULL DEFAULT 0,
  scan_create_editing_proxies INT NOT NULL DEFAULT 0,
  description TEXT NULL,
  site_id INT NULL,
  KEY media_spaces_uuid (uuid),
  KEY media_spaces_name (media_space_name)
) ENGINE=InnoDB;

CREATE TABLE corvanel.media_space_locations (
  media_space_location_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  media_space_id INT NULL,
  path VARCHAR(1024) NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.files_in_media_spaces (
  file_id INT NOT NULL,
  media_space_location_id INT NOT NULL,
  KEY files_in_media_spaces_file (file_id),
  KEY files_in_media_spaces_location (media_space_location_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.gone_file_locations (
  file_id INT NOT NULL,
  media_space_location_id INT NOT NULL,
  KEY gone_file_locations_file (file_id),
  KEY gone_file_locations_location (media_space_location_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.archive_file_locations (
  file_id INT NOT NULL,
  media_space_location_id INT NOT NULL,
  KEY archive_file_locations_file (file_id),
  KEY archive_file_locations_location (media_space_location_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.locked_locations (
  media_space_location_id INT NOT NULL PRIMARY KEY,
  until DATETIME NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.asset_collections (
  collection_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  collection_uuid CHAR(36) NOT NULL,
  name VARCHAR(255) NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.asset_collection_links (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  linked_collection_id INT NOT NULL,
  linked_asset_id INT NULL,
  linked_asset_type INT NULL,
  name VARCHAR(255) NULL,
  KEY asset_collection_links_collection (linked_collection_id),
  KEY asset_collection_links_asset (linked_asset_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.images (
  image_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  asset_id INT NULL,
  KEY images_asset (asset_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_video_essence_frames (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  video_essence_id INT NOT NULL,
  file_id INT NULL,
  KEY link_video_essence_frames_essence (video_essence_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.vendor_data (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vendor_name VARCHAR(255) NULL,
  item_key VARCHAR(255) NULL,
  json_value MEDIUMBLOB NULL,
  first_seen DATETIME NULL,
  last_seen DATETIME NULL
) ENGINE=InnoDB;

CREATE TABLE corvanel.link_assets_vendor_data (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vendor_data_id INT NOT NULL,
  asset_id INT NOT NULL,
  KEY link_assets_vendor_data_asset (asset_id),
  KEY link_assets_vendor_data_vendor (vendor_data_id)
) ENGINE=InnoDB;

CREATE TABLE corvanel.vaulk_tags (
  tag_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tag VARCHAR(255) NOT NULL,
  KEY vaulk_tags_tag (tag)
) ENGINE=InnoDB;

CREATE TABLE corvanel.vaulk_backups (
  backup_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tag VARCHAR(255) NULL
) ENGINE=InnoDB;

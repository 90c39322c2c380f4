-- Tables of the database layer itself: the settings store, the cached lookup tables and the single
-- lookups. Date-times are DATETIME holding UTC clock values; lookup values compare exactly (binary
-- collation), as the program's caches do.

-- The settings store: one row per user, per key name and per (user, key) value.
CREATE TABLE settings.users (
  user_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user VARCHAR(255) NOT NULL,
  UNIQUE KEY users_user (user)
) ENGINE=InnoDB;

CREATE TABLE settings.settings_keys (
  key_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  keystring VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  UNIQUE KEY settings_keys_keystring (keystring)
) ENGINE=InnoDB;

CREATE TABLE settings.settings_values (
  value_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_id INT NOT NULL,
  key_id INT NOT NULL,
  setting_value MEDIUMBLOB,
  UNIQUE KEY settings_values_user_key (user_id, key_id),
  CONSTRAINT settings_values_user FOREIGN KEY (user_id) REFERENCES settings.users (user_id) ON DELETE CASCADE,
  CONSTRAINT settings_values_key FOREIGN KEY (key_id) REFERENCES settings.settings_keys (key_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Users of the admin schema, looked up by name.
CREATE TABLE admin.users (
  user_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  username VARCHAR(255) NOT NULL,
  UNIQUE KEY users_username (username)
) ENGINE=InnoDB;

-- Codecs per container wrapper; wrappers are named by their lower-case display name.
CREATE TABLE admin.wrappers (
  wrapper_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  wrapper_name VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  UNIQUE KEY wrappers_name (wrapper_name)
) ENGINE=InnoDB;

CREATE TABLE admin.codecs (
  codec_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  wrapper_id INT NOT NULL,
  UNIQUE KEY codecs_wrapper_name (wrapper_id, name),
  CONSTRAINT codecs_wrapper FOREIGN KEY (wrapper_id) REFERENCES admin.wrappers (wrapper_id)
) ENGINE=InnoDB;

-- Names of the essences' compressions and codecs.
CREATE TABLE corvanel.audio_compression_types (
  audio_compression_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  UNIQUE KEY audio_compression_types_name (name)
) ENGINE=InnoDB;

CREATE TABLE corvanel.video_codecs (
  video_codec_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  UNIQUE KEY video_codecs_name (name)
) ENGINE=InnoDB;

-- The items of a project's bins.
CREATE TABLE quarn_bins.link_project_items (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  project_id INT NOT NULL,
  item_id INT NOT NULL,
  KEY link_project_items_project (project_id)
) ENGINE=InnoDB;

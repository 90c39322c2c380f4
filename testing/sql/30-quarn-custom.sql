-- Custom metadata: the field definitions, and one value table per record kind with a column per field.
-- The fields themselves are defined by each installation (the tests add theirs in a file of their own).

CREATE TABLE quarn_custom.custom_fields (
  custom_field_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  custom_field_uuid CHAR(36) NOT NULL,
  column_key VARCHAR(64) NOT NULL,
  -- The Qt type name of the field's values ("bool", "int", "QString" ...).
  type VARCHAR(64) NOT NULL,
  -- The record kind: 0 assets, 1 log entries, 2 markers.
  extends INT NOT NULL,
  UNIQUE KEY custom_fields_kind_key (extends, column_key)
) ENGINE=InnoDB;

CREATE TABLE quarn_custom.link_custom_asset_meta_data (
  asset_id INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;

CREATE TABLE quarn_custom.link_custom_log_entry_data (
  log_entry_id INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;

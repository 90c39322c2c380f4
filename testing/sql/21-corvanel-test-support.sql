-- Test support for the corvanel tables: statements on the rows listed in corvanel.refused_rows fail
-- (SQLSTATE 45000), so that a test can make one step of an operation fail in the middle of it without
-- touching any other test's rows. A vendor data row whose item key is "refuse-link" cannot be linked
-- to an asset, and a backup tag named "refuse-delete" cannot be deleted.
CREATE TABLE corvanel.refused_rows (
  table_name VARCHAR(64) NOT NULL,
  row_id INT NOT NULL,
  PRIMARY KEY (table_name, row_id)
) ENGINE=InnoDB;

DELIMITER //
CREATE TRIGGER corvanel.assets_refuse_delete BEFORE DELETE ON corvanel.assets FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'assets' AND row_id = OLD.asset_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deleting this asset is refused';
  END IF;
END//
CREATE TRIGGER corvanel.clips_refuse_delete BEFORE DELETE ON corvanel.clips FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'clips' AND row_id = OLD.clip_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deleting this clip is refused';
  END IF;
END//
CREATE TRIGGER corvanel.link_chunk_groups_files_refuse_insert BEFORE INSERT ON corvanel.link_chunk_groups_files
FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'link_chunk_groups_files'
             AND row_id = NEW.clip_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'adding this clip to a capture is refused';
  END IF;
END//
CREATE TRIGGER corvanel.asset_collection_links_refuse_insert BEFORE INSERT ON corvanel.asset_collection_links
FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'asset_collection_links'
             AND row_id = NEW.linked_asset_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'adding this collection member is refused';
  END IF;
END//
CREATE TRIGGER corvanel.link_assets_vendor_data_refuse_insert BEFORE INSERT ON corvanel.link_assets_vendor_data
FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.vendor_data WHERE id = NEW.vendor_data_id AND item_key = 'refuse-link') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'linking this vendor data is refused';
  END IF;
END//
CREATE TRIGGER corvanel.files_in_media_spaces_refuse_delete BEFORE DELETE ON corvanel.files_in_media_spaces
FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'files_in_media_spaces'
             AND row_id = OLD.file_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'removing this file link is refused';
  END IF;
END//
CREATE TRIGGER corvanel.vaulk_tags_refuse_delete BEFORE DELETE ON corvanel.vaulk_tags FOR EACH ROW
BEGIN
  IF OLD.tag = 'refuse-delete' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deleting this tag is refused';
  END IF;
END//
CREATE TRIGGER corvanel.vaulk_backups_refuse_delete BEFORE DELETE ON corvanel.vaulk_backups FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'vaulk_backups'
             AND row_id = OLD.backup_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'deleting this backup is refused';
  END IF;
END//
DELIMITER ;

INSERT INTO corvanel.vaulk_tags (tag) VALUES ('refuse-delete');

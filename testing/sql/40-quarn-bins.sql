-- The quarn_bins tables that the corvanel rows refer to: sequences by asset, and the vendor data of
-- projects and user folders.

CREATE TABLE quarn_bins.sequences (
  sequence_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  asset_id INT NULL,
  KEY sequences_asset (asset_id)
) ENGINE=InnoDB;

CREATE TABLE quarn_bins.link_user_folders_vendor_data (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vendor_data_id INT NOT NULL,
  folder_id INT NOT NULL,
  KEY link_user_folders_vendor_data_folder (folder_id),
  KEY link_user_folders_vendor_data_vendor (vendor_data_id)
) ENGINE=InnoDB;

CREATE TABLE quarn_bins.link_projects_vendor_data (
  link_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vendor_data_id INT NOT NULL,
  project_id INT NOT NULL,
  KEY link_projects_vendor_data_project (project_id),
  KEY link_projects_vendor_data_vendor (vendor_data_id)
) ENGINE=InnoDB;

-- The schemas of the cluster database, each with its version table holding the one row of the schema
-- version this client is built for. Later files add the tables of each schema.

CREATE DATABASE admin CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE admin.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO admin.version (major, minor, revision) VALUES (5, 0, 1);

CREATE DATABASE corvanel CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE corvanel.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO corvanel.version (major, minor, revision) VALUES (5, 0, 10);

CREATE DATABASE settings CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE settings.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO settings.version (major, minor, revision) VALUES (5, 0, 0);

CREATE DATABASE quarn_custom CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_custom.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_custom.version (major, minor, revision) VALUES (5, 0, 0);

CREATE DATABASE quarn_scan CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_scan.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_scan.version (major, minor, revision) VALUES (5, 0, 8);

CREATE DATABASE quarn_bins CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_bins.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_bins.version (major, minor, revision) VALUES (5, 0, 1);

CREATE DATABASE quarn_automation CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_automation.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_automation.version (major, minor, revision) VALUES (5, 0, 0);

CREATE DATABASE quarn_render CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_render.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_render.version (major, minor, revision) VALUES (5, 0, 1);

CREATE DATABASE quarn_ingest CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE quarn_ingest.version (
  major INT NOT NULL,
  minor INT NOT NULL,
  revision INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO quarn_ingest.version (major, minor, revision) VALUES (5, 0, 0);

-- Sequence entries that the server keeps as extended playlist entries (type 0: an ordinary entry).

CREATE TABLE quarn_bins.playlist_extended_entries (
  sequence_entry_id INT NOT NULL PRIMARY KEY,
  type INT NOT NULL DEFAULT 0
) ENGINE=InnoDB;

#pragma once

namespace Browser {

// Loads the pictures the project tree draws (its own, the padlocks, the ratings) once per process.
void initProjectPictures();

} // namespace Browser

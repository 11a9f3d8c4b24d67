#pragma once

// Puts the item editors of this library into the registry the operations and
// views open them through.
void RegisterItemEditors();

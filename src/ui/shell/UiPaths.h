#pragma once
// Shared by the windows; filled as they land.

#pragma once

class TQuery;

// Purges the note book of the notes deleted from the recycle bin, with their reminder rows.
// Database errors are not caught: they reach the caller, and nothing of the purge stays.
class TClearBase_DeleteRecord {
  public:
    // Returns how many notes were purged.
    int Purge(TQuery& query);
};

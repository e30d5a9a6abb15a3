/*
 * Pastes clipboard notes by loading each one through TNoteTransfer, pointing it at the target
 * folder and saving it as a new row (copy) or over its old row (cut), all inside one transaction,
 * while reporting progress to the host. ProgressPercent gives the rounded percentage the host uses
 * to thin out progress steps.
 */
#include "TPasteContact.h"

#include "TDbConnection.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TTransaction.h"

int TPasteContact::Paste(TQuery* query, int mode, qint64 target, const QStringList* keys, IPasteHost* host) {
    if (query == nullptr || keys == nullptr || (mode != Cut && mode != Copy))
        return 0;
    IPasteHost none;
    // A default host stands in when none is given, so the loop can call it without checks.
    IPasteHost& h = host ? *host : none;
    const int total = int(keys->size());
    int pasted = 0;
    query->Close();
    TTransaction tx(query->Connection());
    try {
        for (int i = 0; i < total; ++i) {
            bool isNumber = false;
            const qint64 key = keys->at(i).trimmed().toLongLong(&isNumber);
            TNoteTransfer note;
            // A note purged since it was copied is skipped, not recreated empty.
            if (isNumber && note.Load(key, *query)) {
                note.SetCategory(target);
                note.Save(mode == Copy, *query);
                ++pasted;
                if (mode == Cut)
                    h.NotifyAlarmsForNote(key, target);
            }
            // Skipped keys are counted too, so current always reaches total.
            h.ShowPasteProgress(false, i + 1, mode, total);
        }
        tx.Commit();
    } catch (...) {
        // What was pasted before the error stays pasted.
        tx.CommitDone();
        h.ShowPasteProgress(true, 0, mode, total);
        throw;
    }
    h.ShowPasteProgress(true, 0, mode, total);
    return pasted;
}

int TPasteContact::ProgressPercent(int current, int total) {
    if (total <= 0 || current <= 0)
        return 0;
    // Integer arithmetic, so 1 of 8 (12.5) is exactly a half and goes to 12.
    const qint64 num = qint64(current) * 100;
    qint64 q = num / total;
    const qint64 r = num % total;
    // Rounds a half to the even value: 3 of 8 gives num 300, q 37 and r 4; 2r equals 8 and 37 is
    // odd, so the result is 38.
    if (2 * r > total || (2 * r == total && (q % 2) != 0))
        ++q;
    return int(q);
}

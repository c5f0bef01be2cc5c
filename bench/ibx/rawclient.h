#pragma once
// The yardstick of the loan benchmarks: the same work straight through the
// Firebird client library, with nothing of ours in between.
#include <ibase.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rawclient {

// Ends the benchmark with the client library's text when a call failed.
inline void check(const ISC_STATUS *status, bool failed)
{
    if (!failed)
        return;
    char buf[512];
    const ISC_STATUS *pv = status;
    while (fb_interpret(buf, sizeof buf, &pv))
        std::fprintf(stderr, "%s\n", buf);
    std::exit(1);
}

// One attachment (sysdba, lc_ctype WIN1251) with one transaction, as each
// form of the program has: read-only read committed for reading, the
// server's default for writing.
struct Attachment {
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    Attachment(const QByteArray &path, bool readOnly)
    {
        ISC_STATUS_ARRAY st;
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 's', 'y', 's', 'd', 'b', 'a',
                            isc_dpb_lc_ctype, 7, 'W', 'I', 'N', '1', '2', '5', '1'};
        check(st, isc_attach_database(st, 0, path.constData(), &db, sizeof dpb, dpb));
        const char readTpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_read};
        if (readOnly)
            check(st, isc_start_transaction(st, &tr, 1, &db, sizeof readTpb, readTpb));
        else
            check(st, isc_start_transaction(st, &tr, 1, &db, 0, nullptr));
    }
    ~Attachment()
    {
        ISC_STATUS_ARRAY st;
        isc_commit_transaction(st, &tr);
        isc_detach_database(st, &db);
    }
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace rawclient

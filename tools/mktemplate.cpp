// Creates an empty note book from the schema SQL: mktemplate SCHEMA.sql OUTPUT
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: norvo-mktemplate SCHEMA.sql OUTPUT\n");
        return 2;
    }
    // Reads the whole schema as bytes and hands it to SQLite unchanged.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    const std::string out = argv[2];
    // Builds into a side file and renames it at the end, so OUTPUT only ever appears complete.
    const std::string tmp = out + ".part";
    // A leftover side file from an earlier run is removed, so the schema starts from an empty
    // database.
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create %s\n", tmp.c_str());
        return 1;
    }
    char* err = nullptr;
    // Runs the statements in order and stops at the first error.
    if (sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "schema failed: %s\n", err ? err : "?");
        sqlite3_free(err);
        sqlite3_close(db);
        // A failed schema leaves no partial file behind.
        std::remove(tmp.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "cannot rename to %s\n", out.c_str());
        return 1;
    }
    return 0;
}

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace BenchSupport {

// 30 folders of 10 folders of 100 folders: 30,000 leaf folders of 10 files each.
constexpr int topFolders = 30;
constexpr int middleFolders = 10;
constexpr int leafFolders = 100;
constexpr int filesPerLeaf = 10;

void makeScanTree(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    const QByteArray text(3000, 'x');
    int n = 0;
    for (int a = 0; a < topFolders; ++a) {
        const QByteArray top = base + "/top-" + QByteArray::number(a);
        ::mkdir(top.constData(), 0755);
        for (int b = 0; b < middleFolders; ++b) {
            const QByteArray middle = top + "/middle-" + QByteArray::number(b);
            ::mkdir(middle.constData(), 0755);
            for (int c = 0; c < leafFolders; ++c) {
                const QByteArray leaf = middle + "/leaf-" + QByteArray::number(c);
                ::mkdir(leaf.constData(), 0755);
                for (int f = 0; f < filesPerLeaf; ++f, ++n) {
                    const QByteArray path = leaf + "/file-" + QByteArray::number(f) + ".txt";
                    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                    if (fd < 0)
                        continue;
                    if (n % 4 == 0)
                        (void)::write(fd, text.constData(), size_t(text.size()));
                    ::close(fd);
                }
            }
        }
    }
}


QString benchFolder(const std::function<void(const QString&)>& make)
{
    const QString given = qEnvironmentVariable("TOLLIN_BENCH_DIR");
    if (!given.isEmpty())
        return QDir::cleanPath(given);
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tollin-bench-XXXXXX"));
        make(dir->path());
    }
    return dir->path();
}

QString benchFolder(const QString& key, const std::function<void(const QString&)>& make)
{
    const QString given = qEnvironmentVariable("TOLLIN_BENCH_DIR");
    if (!given.isEmpty())
        return QDir::cleanPath(given);
    static std::map<QString, std::unique_ptr<QTemporaryDir>> dirs;
    std::unique_ptr<QTemporaryDir>& dir = dirs[key];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tollin-bench-XXXXXX"));
        make(dir->path());
    }
    return dir->path();
}

bool runQuietly(const QStringList& arguments)
{
    std::vector<QByteArray> storage;
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

qint64 runCapturing(const QStringList& arguments)
{
    std::vector<QByteArray> storage;
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (started != 0) {
        ::close(pipeEnds[0]);
        return -1;
    }
    qint64 total = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer.data(), buffer.size());
        if (got > 0)
            total += got;
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? total : -1;
}

bool haveProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

qint64 heapBytes()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace BenchSupport

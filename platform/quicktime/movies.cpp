/*
 * Plays movies through a filter graph, while FFmpeg opens the same file separately for its track
 * and sample tables. A window gets a port, the port is made current on a thread, and
 * NewMovieFromDataRef then renders the file and puts its video into that port's window. Later
 * calls work on the MovieRecord: time, rate and segment go to the graph's seeking and control
 * interfaces, and MoviesTask must be called for the end to be noticed. Tracks belong to their
 * movie and go with it; pictures and controllers are freed by calls of their own.
 */
#include "platform/quicktime/movies.h"

#include "platform/dshow/interfaces.h"
#include "platform/dshow/registry.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace qt {

using namespace dshow;

namespace {

constexpr TimeScale kTimeScale = 600;
constexpr Fixed kNormalRate = 0x10000;
constexpr long kChildVisibleStyle = 0x56000000;  // child, visible, clipping siblings and children

// Per thread, so a failure on one thread does not show up in another's GetMoviesError.
thread_local OSErr t_moviesError = noErr;

// Records the result and passes it through, so that a return statement can do both. Success is
// recorded too and replaces an earlier error.
OSErr Note(OSErr error)
{
    t_moviesError = error;
    return error;
}

// Both conversions multiply before they divide, to keep the fraction of a second, and drop what is
// left over. One and a half seconds is 900 in movie time.
TimeValue ToMovieTime(REFERENCE_TIME units) { return TimeValue(units * kTimeScale / kUnitsPerSecond); }
REFERENCE_TIME ToUnits(TimeValue time) { return REFERENCE_TIME(time) * kUnitsPerSecond / kTimeScale; }

}  // namespace

struct CFStringRecord {
    std::u16string text;
};

// One record per associated window, owned by g_ports; a CGrafPtr is a plain pointer to it.
struct GrafPortRecord {
    QWidget* window = nullptr;
    short width = 0;
    short height = 0;
};

struct TrackRecord {
    bool audio = false;
    bool video = false;
    TimeValue duration = 0;
    // Movie time and size of every sample, in file order.
    std::vector<std::pair<TimeValue, long>> samples;
};

struct MovieRecord {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEvent> events;
    // The size of the video as the container gives it, with its corner at 0, 0; the box below
    // starts as a copy and is what SetMovieBox changes.
    Rect naturalBox;
    Rect box;
    TimeValue duration = 0;
    // The active segment in movie time, kept within 0 to duration with start no later than end.
    // SetMovieActiveSegment relies on that order when it clamps the current time.
    TimeValue segmentStart = 0;
    TimeValue segmentEnd = 0;
    Fixed rate = 0;
    short volume = 256;
    // Set by MoviesTask when the graph reports completion, and cleared by whatever sets a new
    // position.
    bool done = false;
    std::vector<std::unique_ptr<TrackRecord>> tracks;
};

struct PictureRecord {
    std::vector<std::uint8_t> dib;
};

struct ControllerRecord {
    Movie movie = nullptr;
    Rect bounds;
    long flags = 0;
    bool editing = false;
    // Sees each action before the controller does; a true result means that it has dealt with the
    // action.
    MCActionFilterWithRefCon filter = nullptr;
    long refCon = 0;
};

// ---- Gestalt, handles, strings -------------------------------------------------------------------

OSErr Gestalt(OSType selector, long* response)
{
    if (selector != gestaltQuickTime) return gestaltUndefSelectorErr;
    // The response may be null, for a caller that only asks whether the selector is known.
    if (response) *response = kMovieToolboxVersion;
    return noErr;
}

namespace {
// The data pointer has to stay the first field: a Handle is its address, and GetHandleSize and
// DisposeHandle cast that address back to the block. Only handles made by NewHandle may therefore
// be given to them.
struct HandleBlock {
    char* data;
    long size;
};
}  // namespace

Handle NewHandle(long size)
{
    if (size < 0) return nullptr;
    // One zeroed byte more than asked for is allocated, so text that fills the block still ends in
    // a zero and a size of 0 still yields a real pointer. The recorded size leaves that byte out.
    auto* block = new (std::nothrow) HandleBlock{static_cast<char*>(std::calloc(std::size_t(size) + 1, 1)), size};
    if (!block) return nullptr;
    if (!block->data) {
        delete block;
        return nullptr;
    }
    // The handle is the block's first field: a pointer to the master pointer.
    return &block->data;
}

long GetHandleSize(Handle handle) { return handle ? reinterpret_cast<HandleBlock*>(handle)->size : 0; }

void DisposeHandle(Handle handle)
{
    if (!handle) return;
    auto* block = reinterpret_cast<HandleBlock*>(handle);
    std::free(block->data);
    delete block;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const char16_t* characters, long length)
{
    // Null characters are accepted for a length of 0, which makes an empty string.
    if (length < 0 || (!characters && length > 0)) return nullptr;
    return new (std::nothrow) CFStringRecord{std::u16string(characters ? characters : u"", std::size_t(length))};
}

void CFRelease(CFStringRef text) { delete text; }

OSErr QTNewDataReferenceFromFullPathCFString(CFStringRef path, long, std::uint32_t, Handle* dataRef, OSType* dataRefType)
{
    if (!path || !dataRef || !dataRefType || path->text.empty()) return paramErr;
    const QByteArray utf8 = QString::fromStdU16String(path->text).toUtf8();
    // The extra byte is the terminating zero. It is not copied, as NewHandle has already cleared
    // the block. The caller owns the handle and frees it with DisposeHandle.
    Handle made = NewHandle(long(utf8.size()) + 1);
    if (!made) return memFullErr;
    std::memcpy(*made, utf8.constData(), std::size_t(utf8.size()));
    *dataRef = made;
    *dataRefType = AliasDataHandlerSubType;
    return noErr;
}

// ---- ports ---------------------------------------------------------------------------------------

namespace {
std::mutex g_portMutex;
// Held by pointer, so that a CGrafPtr already handed out stays valid when the vector grows. The
// mutex above guards the list.
std::vector<std::unique_ptr<GrafPortRecord>> g_ports;
thread_local CGrafPtr t_currentPort = nullptr;
}  // namespace

OSErr CreatePortAssociation(QWidget* window, void*, long)
{
    if (!window) return paramErr;
    std::lock_guard lock(g_portMutex);
    // A window that already has a port keeps it, with the size it has; repeating the call is no
    // error.
    for (const auto& port : g_ports)
        if (port->window == window) return noErr;
    g_ports.push_back(std::make_unique<GrafPortRecord>(
        GrafPortRecord{window, short(std::min(window->width(), 32767)), short(std::min(window->height(), 32767))}));
    return noErr;
}

OSErr DestroyPortAssociation(CGrafPtr port)
{
    std::lock_guard lock(g_portMutex);
    const auto found = std::find_if(g_ports.begin(), g_ports.end(), [port](const auto& p) { return p.get() == port; });
    if (found == g_ports.end()) return paramErr;
    if (t_currentPort == port) t_currentPort = nullptr;
    g_ports.erase(found);
    return noErr;
}

// The port still belongs to the list, and the pointer is good until DestroyPortAssociation. A
// window without an association gives null.
CGrafPtr GetNativeWindowPort(QWidget* window)
{
    std::lock_guard lock(g_portMutex);
    for (const auto& port : g_ports)
        if (port->window == window) return port.get();
    return nullptr;
}

void MacSetPort(CGrafPtr port) { t_currentPort = port; }

void QTSetWindowPortSize(CGrafPtr port, short width, short height)
{
    if (!port) return;
    port->width = width;
    port->height = height;
}

void MacOffsetRect(Rect* rect, short dh, short dv)
{
    if (!rect) return;
    rect->left = std::int16_t(rect->left + dh);
    rect->right = std::int16_t(rect->right + dh);
    rect->top = std::int16_t(rect->top + dv);
    rect->bottom = std::int16_t(rect->bottom + dv);
}

// ---- movies --------------------------------------------------------------------------------------

namespace {

// The tracks of the file as its container describes them, with the index of their samples.
void ReadTracks(const QByteArray& location, MovieRecord& movie)
{
    AVFormatContext* context = nullptr;
    // A file that cannot be opened here leaves the movie without tracks and with an empty natural
    // box, but does not make NewMovieFromDataRef fail. FFmpeg frees the context itself when
    // opening fails, so there is nothing to close.
    if (avformat_open_input(&context, location.constData(), nullptr, nullptr) < 0) return;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream* stream = context->streams[i];
            auto track = std::make_unique<TrackRecord>();
            track->audio = stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
            // Cover art is stored as a video stream with one attached picture; counting it would
            // give a sound file a video track and a natural box.
            track->video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
            if (!track->audio && !track->video) continue;
            const AVRational movieBase{1, kTimeScale};
            // An unknown duration is not positive in FFmpeg and leaves the track's at 0.
            if (stream->duration > 0) track->duration = TimeValue(av_rescale_q(stream->duration, stream->time_base, movieBase));
            const int entries = avformat_index_get_entries_count(stream);
            for (int e = 0; e < entries; ++e) {
                const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
                // Timestamps are counted from the stream's own start, so that a stream starting
                // late in its clock still begins at 0. With a time base of 1/90000, a start of
                // 90000 and an entry at 180000, the sample lies at 90000 ticks, which is movie
                // time 600.
                const std::int64_t start = entry->timestamp - (stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time);
                track->samples.emplace_back(TimeValue(av_rescale_q(start, stream->time_base, movieBase)), long(entry->size));
            }
            // The first video track with a width sets the natural box; later ones leave it alone.
            // The clamp keeps the size within the 16-bit fields of Rect.
            if (track->video && movie.naturalBox.right == 0) {
                movie.naturalBox.right = std::int16_t(std::clamp(stream->codecpar->width, 0, 32767));
                movie.naturalBox.bottom = std::int16_t(std::clamp(stream->codecpar->height, 0, 32767));
            }
            movie.tracks.push_back(std::move(track));
        }
    }
    avformat_close_input(&context);
}

// Sends position and stop time in one call, so playing ends at the segment's end and not at the
// end of the file. The caller passes a time already inside the segment.
void ApplySegment(Movie movie, TimeValue current)
{
    std::int64_t start = ToUnits(current);
    std::int64_t stop = ToUnits(movie->segmentEnd);
    movie->seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning);
    movie->done = false;
}

}  // namespace

OSErr NewMovieFromDataRef(Movie* movie, short, short* id, Handle dataRef, OSType dataRefType)
{
    if (!movie) return Note(paramErr);
    *movie = nullptr;
    if (id) *id = 0;
    if (!dataRef || !*dataRef) return Note(paramErr);
    if (dataRefType != URLDataHandlerSubType && dataRefType != AliasDataHandlerSubType) return Note(cantFindHandler);
    // The length is bounded by the handle's size, so text without a terminating zero is not read
    // past its block.
    const QByteArray location(*dataRef, int(::strnlen(*dataRef, std::size_t(GetHandleSize(dataRef)))));
    if (location.isEmpty()) return Note(couldNotResolveDataRef);

    auto made = std::make_unique<MovieRecord>();
    made->graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    if (!made->graph) return Note(memFullErr);
    const std::u16string path = QString::fromUtf8(location).toStdU16String();
    // Rendering comes before the interfaces are used, since seeking and duration have nothing to
    // work on until the graph holds the file's filters.
    if (Failed(made->graph->RenderFile(path.c_str(), nullptr))) return Note(couldNotResolveDataRef);
    made->control = made->graph.as<IMediaControl>();
    made->seeking = made->graph.as<IMediaSeeking>();
    made->events = made->graph.as<IMediaEvent>();
    if (!made->control || !made->seeking || !made->events) return Note(invalidMovie);
    // Must run before the box is copied from naturalBox below, which in turn gives the video
    // window its first size.
    ReadTracks(location, *made);
    REFERENCE_TIME duration = 0;
    made->seeking->GetDuration(&duration);
    made->duration = ToMovieTime(duration);
    made->segmentEnd = made->duration;
    made->box = made->naturalBox;
    // Without a current port on this thread the movie is still made, but its video window gets no
    // owner. The window is bound here once; a later MacSetPort does not move it.
    if (t_currentPort && t_currentPort->window) {
        if (ComPtr<IVideoWindow> window = made->graph.as<IVideoWindow>()) {
            window->put_Owner(t_currentPort->window);
            window->put_WindowStyle(kChildVisibleStyle);
            window->put_MessageDrain(t_currentPort->window);
            window->SetWindowPosition(0, 0, made->box.right, made->box.bottom);
        }
    }
    made->control->Pause();  // the first picture is shown
    *movie = made.release();
    return Note(noErr);
}

void DisposeMovie(Movie movie)
{
    if (!movie) return;
    movie->control->Stop();
    // The video window is hidden and detached from its owner before the graph goes. Hiding comes
    // first, as a window without an owner would otherwise appear on the desktop for a moment.
    if (ComPtr<IVideoWindow> window = movie->graph.as<IVideoWindow>()) {
        window->put_Visible(OAFALSE);
        window->put_MessageDrain(nullptr);
        window->put_Owner(nullptr);
    }
    // Frees the tracks as well, so each Track obtained from this movie is invalid from here on.
    delete movie;
}

OSErr GetMoviesError() { return t_moviesError; }

void MoviesTask(Movie movie, long)
{
    if (!movie) return;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    // A timeout of 0 makes GetEvent return at once, so the loop empties the queue without waiting.
    // Each event's parameters are given back, as they may hold allocated memory.
    while (Succeeded(movie->events->GetEvent(&code, &first, &second, 0))) {
        if (code == EC_COMPLETE) movie->done = true;
        movie->events->FreeEventParams(code, first, second);
    }
}

void StartMovie(Movie movie) { SetMovieRate(movie, kNormalRate); }

// Pauses the graph rather than stopping it, so the position is kept.
void StopMovie(Movie movie) { SetMovieRate(movie, 0); }

bool IsMovieDone(Movie movie) { return movie && movie->done; }

void GoToBeginningOfMovie(Movie movie)
{
    if (movie) SetMovieTimeValue(movie, movie->segmentStart);
}

void GoToEndOfMovie(Movie movie)
{
    if (movie) SetMovieTimeValue(movie, movie->segmentEnd);
}

TimeValue GetMovieTime(Movie movie, void*)
{
    if (!movie) return 0;
    REFERENCE_TIME position = 0;
    movie->seeking->GetCurrentPosition(&position);
    return ToMovieTime(position);
}

void SetMovieTimeValue(Movie movie, TimeValue time)
{
    if (!movie) return;
    // The limits are those of the whole movie, not of the active segment. The stop position is
    // left as it was, so an earlier segment end still holds.
    std::int64_t position = ToUnits(std::clamp(time, TimeValue(0), movie->duration));
    movie->seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    movie->done = false;
}

TimeScale GetMovieTimeScale(Movie movie) { return movie ? kTimeScale : 0; }
TimeValue GetMovieDuration(Movie movie) { return movie ? movie->duration : 0; }

void SetMovieActiveSegment(Movie movie, TimeValue start, TimeValue duration)
{
    if (!movie) return;
    if (start < 0 || duration < 0) {  // -1: the whole movie
        start = 0;
        duration = movie->duration;
    }
    movie->segmentStart = std::min(start, movie->duration);
    // Added in 64 bits, as start plus duration may not fit a TimeValue. In a movie of 6000, start
    // 5400 and duration 1200 reach 6600, which is cut to 6000; a current time of 1000 then moves
    // up to 5400.
    movie->segmentEnd = std::min<std::int64_t>(std::int64_t(start) + duration, movie->duration);
    ApplySegment(movie, std::clamp(GetMovieTime(movie, nullptr), movie->segmentStart, movie->segmentEnd));
}

void SetMovieRate(Movie movie, Fixed rate)
{
    if (!movie) return;
    if (rate == 0) {
        movie->control->Pause();
    } else {
        // The 16.16 value becomes a factor: 0x10000 is 1.0 and 0x8000 is 0.5. It is set before
        // Run, so playing starts at the new rate.
        movie->seeking->SetRate(double(rate) / 65536.0);
        movie->control->Run();
    }
    // This is the rate asked for. Reaching the end does not reset it, so IsMovieDone is the test
    // for a finished movie.
    movie->rate = rate;
}

Fixed GetMovieRate(Movie movie) { return movie ? movie->rate : 0; }

void SetMovieVolume(Movie movie, short volume)
{
    if (!movie) return;
    movie->volume = volume;
    // The audio renderers take hundredths of a decibel below full volume.
    const long attenuation =
        volume <= 0 ? -10000 : std::clamp(long(std::lround(2000.0 * std::log10(volume / 256.0))), -10000L, 0L);
    if (ComPtr<IBasicAudio> audio = movie->graph.as<IBasicAudio>()) audio->put_Volume(attenuation);
}

short GetMovieVolume(Movie movie) { return movie ? movie->volume : 0; }

void GetMovieBox(Movie movie, Rect* box)
{
    if (movie && box) *box = movie->box;
}

void SetMovieBox(Movie movie, const Rect* box)
{
    if (!movie || !box) return;
    movie->box = *box;
    if (ComPtr<IVideoWindow> window = movie->graph.as<IVideoWindow>()) {
        // Rect holds edges, while the window wants a corner and a size. A box of left 10, right
        // 330 becomes x 10, width 320.
        window->SetWindowPosition(box->left, box->top, box->right - box->left, box->bottom - box->top);
    }
}

void UpdateMovie(Movie movie)
{
    if (!movie) return;
    if (ComPtr<IVideoWindow> window = movie->graph.as<IVideoWindow>()) window->put_Visible(OATRUE);
}

// ---- pictures ------------------------------------------------------------------------------------

PicHandle GetMoviePict(Movie movie, TimeValue)
{
    if (!movie) return nullptr;
    ComPtr<IBasicVideo> video = movie->graph.as<IBasicVideo>();
    long size = 0;
    // The first call has no buffer and only asks for the size; the second fills the buffer. A
    // graph without video or without a picture gives null.
    if (!video || Failed(video->GetCurrentImage(&size, nullptr)) || size <= 0) return nullptr;
    auto picture = std::make_unique<PictureRecord>();
    picture->dib.resize(std::size_t(size));
    if (Failed(video->GetCurrentImage(&size, picture->dib.data()))) return nullptr;
    // The second call may report fewer bytes than it was offered, so the buffer is cut to what was
    // written.
    picture->dib.resize(std::size_t(size));
    return picture.release();
}

win::HGLOBAL PictureToPackedDib(PicHandle picture)
{
    if (!picture || picture->dib.empty()) return nullptr;
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, picture->dib.size());
    if (!block) return nullptr;
    // A moveable block has no fixed address, so it is locked for the copy and unlocked before it
    // is handed out. The picture keeps its own bytes and still needs KillPicture.
    std::memcpy(win::GlobalLock(block), picture->dib.data(), picture->dib.size());
    win::GlobalUnlock(block);
    return block;
}

void KillPicture(PicHandle picture) { delete picture; }

// ---- tracks --------------------------------------------------------------------------------------

long GetMovieTrackCount(Movie movie) { return movie ? long(movie->tracks.size()) : 0; }

Track GetMovieIndTrackType(Movie movie, long index, OSType characteristic, long)
{
    if (!movie || index < 1) return nullptr;
    long seen = 0;
    for (const auto& track : movie->tracks) {
        const bool matches = characteristic == AudioMediaCharacteristic   ? track->audio
                             : characteristic == VisualMediaCharacteristic ? track->video
                                                                           : false;
        // Only matching tracks are counted: with video, audio, audio, index 2 of the sound
        // characteristic is the third track. The movie keeps ownership of the result.
        if (matches && ++seen == index) return track.get();
    }
    return nullptr;
}

TimeValue GetTrackDuration(Track track) { return track ? track->duration : 0; }

long GetTrackDataSize(Track track, TimeValue start, TimeValue duration)
{
    if (!track || duration < 0) return 0;
    // The sum is made in 64 bits so that a large start and duration cannot overflow. The end is
    // exclusive, so adjoining ranges count no sample twice: with samples at 0, 300 and 600, a
    // range of 0 for 600 takes the first two.
    const std::int64_t end = std::int64_t(start) + duration;
    long bytes = 0;
    for (const auto& [time, size] : track->samples)
        if (time >= start && time < end) bytes += size;
    return bytes;
}

// ---- controllers ---------------------------------------------------------------------------------

MovieController NewMovieController(Movie movie, const Rect* bounds, long flags)
{
    if (!movie) return nullptr;
    auto* controller = new (std::nothrow) ControllerRecord;
    if (!controller) return nullptr;
    // The movie is borrowed: DisposeMovieController leaves it alone, and it needs its own
    // DisposeMovie.
    controller->movie = movie;
    if (bounds) controller->bounds = *bounds;
    controller->flags = flags;
    return controller;
}

void DisposeMovieController(MovieController controller) { delete controller; }

OSErr MCGetControllerBoundsRect(MovieController controller, Rect* bounds)
{
    if (!controller || !bounds) return paramErr;
    *bounds = controller->bounds;
    return noErr;
}

OSErr MCEnableEditing(MovieController controller, bool enabled)
{
    if (!controller) return paramErr;
    controller->editing = enabled;
    return noErr;
}

OSErr MCDoAction(MovieController controller, short action, void* params)
{
    if (!controller) return paramErr;
    // The filter runs first and can replace the handling below altogether. If it takes
    // mcActionGetFlags, filling params is up to it.
    if (controller->filter && controller->filter(controller, action, params, controller->refCon)) return noErr;
    if (action == mcActionGetFlags) {
        if (!params) return paramErr;
        *static_cast<long*>(params) = controller->flags;
    } else if (action == mcActionSetFlags) {
        // Here params is the flags value itself, carried in the pointer, and is not dereferenced;
        // 0 is therefore a valid value that clears the flags.
        controller->flags = long(reinterpret_cast<std::intptr_t>(params));
    }
    return noErr;
}

OSErr MCSetActionFilterWithRefCon(MovieController controller, MCActionFilterWithRefCon filter, long refCon)
{
    if (!controller) return paramErr;
    // A null filter removes the current one. The refCon is handed back to the filter unchanged
    // with each action.
    controller->filter = filter;
    controller->refCon = refCon;
    return noErr;
}

}  // namespace qt

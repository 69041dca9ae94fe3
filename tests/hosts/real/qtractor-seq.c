/* A stand-in for the ALSA sequencer, preloaded into qtractor on machines without a sound card:
 * qtractor starts its audio engine only when it can open the sequencer, which needs the kernel's
 * /dev/snd/seq. This library answers the sequencer calls qtractor makes on its handle as a
 * sequencer with no other clients would: one client (ours) whose ports and queue exist, no MIDI
 * coming in, everything sent taken and dropped. The calls on plain info records (the *_sizeof,
 * *_get_* and *_set_* of the record types) stay ALSA's own, as they never reach the device.
 *
 * Built by tests/hosts/real/qtractor-session.sh: cc -shared -fPIC -o <lib> qtractor-seq.c */
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#define EXPORTED __attribute__((visibility("default")))

/* The handle is never looked into by the caller: any unique address does. */
static int seq_handle;
static int next_port;
/* A pipe nobody writes to: qtractor's MIDI input thread polls its read end and so always waits
 * its timeout, as it would on a sequencer that receives nothing. */
static int quiet_pipe[2] = {-1, -1};

EXPORTED int snd_seq_open(void **handle, const char *name, int streams, int mode)
{
    (void)name; (void)streams; (void)mode;
    if (!handle)
        return -EINVAL;
    if (quiet_pipe[0] < 0 && pipe(quiet_pipe) != 0)
        return -errno;
    *handle = &seq_handle;
    return 0;
}

EXPORTED int snd_seq_close(void *seq) { (void)seq; return 0; }
EXPORTED int snd_seq_client_id(void *seq) { (void)seq; return 128; }
EXPORTED int snd_seq_set_client_name(void *seq, const char *name) { (void)seq; (void)name; return 0; }

EXPORTED int snd_seq_create_simple_port(void *seq, const char *name, unsigned int caps, unsigned int type)
{
    (void)seq; (void)name; (void)caps; (void)type;
    return next_port++;
}

EXPORTED int snd_seq_delete_simple_port(void *seq, int port) { (void)seq; (void)port; return 0; }
EXPORTED int snd_seq_get_port_info(void *seq, int port, void *info) { (void)seq; (void)port; (void)info; return 0; }
EXPORTED int snd_seq_set_port_info(void *seq, int port, void *info) { (void)seq; (void)port; (void)info; return 0; }

/* No other client and no other port exists; ours have no subscribers. */
EXPORTED int snd_seq_get_any_client_info(void *seq, int client, void *info) { (void)seq; (void)client; (void)info; return -ENOENT; }
EXPORTED int snd_seq_get_any_port_info(void *seq, int client, int port, void *info) { (void)seq; (void)client; (void)port; (void)info; return -ENOENT; }
EXPORTED int snd_seq_query_next_client(void *seq, void *info) { (void)seq; (void)info; return -ENOENT; }
EXPORTED int snd_seq_query_next_port(void *seq, void *info) { (void)seq; (void)info; return -ENOENT; }
EXPORTED int snd_seq_query_port_subscribers(void *seq, void *subs) { (void)seq; (void)subs; return -ENOENT; }
EXPORTED int snd_seq_subscribe_port(void *seq, const void *sub) { (void)seq; (void)sub; return 0; }
EXPORTED int snd_seq_unsubscribe_port(void *seq, const void *sub) { (void)seq; (void)sub; return 0; }

/* One queue, whose status, tempo and timer records are left as the caller made them. */
EXPORTED int snd_seq_alloc_queue(void *seq) { (void)seq; return 0; }
EXPORTED int snd_seq_free_queue(void *seq, int queue) { (void)seq; (void)queue; return 0; }
EXPORTED int snd_seq_control_queue(void *seq, int queue, int type, int value, void *ev) { (void)seq; (void)queue; (void)type; (void)value; (void)ev; return 0; }
EXPORTED int snd_seq_get_queue_status(void *seq, int queue, void *status) { (void)seq; (void)queue; (void)status; return 0; }
EXPORTED int snd_seq_get_queue_tempo(void *seq, int queue, void *tempo) { (void)seq; (void)queue; (void)tempo; return 0; }
EXPORTED int snd_seq_set_queue_tempo(void *seq, int queue, void *tempo) { (void)seq; (void)queue; (void)tempo; return 0; }
EXPORTED int snd_seq_set_queue_timer(void *seq, int queue, void *timer) { (void)seq; (void)queue; (void)timer; return 0; }
EXPORTED int snd_seq_remove_events(void *seq, void *rmp) { (void)seq; (void)rmp; return 0; }

/* Events sent are taken (the count of events sent, as ALSA answers) and go nowhere. */
EXPORTED int snd_seq_event_output(void *seq, void *ev) { (void)seq; (void)ev; return 1; }
EXPORTED int snd_seq_event_output_direct(void *seq, void *ev) { (void)seq; (void)ev; return 1; }
EXPORTED int snd_seq_drain_output(void *seq) { (void)seq; return 0; }
EXPORTED int snd_seq_drop_output(void *seq) { (void)seq; return 0; }
EXPORTED int snd_seq_drop_input(void *seq) { (void)seq; return 0; }

/* Nothing ever comes in. */
EXPORTED int snd_seq_event_input_pending(void *seq, int fetch) { (void)seq; (void)fetch; return 0; }

EXPORTED int snd_seq_event_input(void *seq, void **ev)
{
    (void)seq;
    if (ev)
        *ev = 0;
    return -EAGAIN;
}

EXPORTED int snd_seq_poll_descriptors_count(void *seq, short events) { (void)seq; (void)events; return 1; }

EXPORTED int snd_seq_poll_descriptors(void *seq, struct pollfd *pfds, unsigned int space, short events)
{
    (void)seq;
    if (!pfds || space < 1)
        return 0;
    memset(pfds, 0, sizeof *pfds);
    pfds[0].fd = quiet_pipe[0];
    pfds[0].events = events & POLLIN;
    return 1;
}

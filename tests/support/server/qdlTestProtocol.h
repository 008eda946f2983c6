/* What qmfx_test_client and a serving test program say to each other (C and C++).
 *
 * The client connects to "<QMFX_TEST_SERVERS>/<program file name>.sock" and sends one
 * message: a uint32_t payload length with its standard input, output and error
 * attached (SCM_RIGHTS), then the payload: NUL-terminated strings, the program's
 * real path, the working folder, argc in decimal, the argc arguments, then the
 * environment to the end. The server answers QDL_TEST_REPLY_RUN_YOURSELF (one
 * byte), or QDL_TEST_REPLY_STATUS followed by the child's wait status (int32_t). */
#ifndef QDL_TEST_PROTOCOL_H
#define QDL_TEST_PROTOCOL_H

#define QDL_TEST_REPLY_RUN_YOURSELF 'F'
#define QDL_TEST_REPLY_STATUS 'S'
#define QDL_TEST_MAX_PAYLOAD (16u * 1024u * 1024u)

#endif

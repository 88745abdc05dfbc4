/* The Sumix SMX-11MX camera SDK as the system uses it: devices are opened by index, set up
 * (sensor clock, bit depth, screen window with decimation, exposure, gain, stream mode, sensor
 * registers, the port expander whose outputs are the camera's output lines) and grab frames
 * into the caller's frame buffer. This library (libSMX11MX.so) stands in for the maker's: its
 * cameras film the simulated eye (eyesim) and which ones are attached comes from
 * EYESIM_CAMERAS.
 *
 * Every function reports failure (false, -1 or NULL) for unknown or closed handles, null
 * pointers and values out of range; none throws or crashes.
 *
 * Threads: any thread; calls on one device are serialised (a grab holds its device while it
 * waits for the frame).
 */
#ifndef SMX11MX_H
#define SMX11MX_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#endif

#define CX_API __attribute__((visibility("default")))

/* The frame buffer a caller hands to CxGetFramePtr: a header, then the pixels 4,096 bytes in,
 * one byte each, rows packed (width bytes apart). Room for the largest frame at 16 bits. */
#define CX_FRAME_HEADER_BYTES 4096
#define CX_FRAME_BUFFER_BYTES 10077696

/* The header at the start of the frame buffer (little-endian, natural alignment). */
typedef struct CxFrameHeader {
  int32_t headerBytes;      /* 0: 4096. */
  int32_t width;            /* 4: pixels per row of this frame. */
  int32_t height;           /* 8: rows of this frame. */
  int32_t startX;           /* 12: window's left edge on the sensor, sensor pixels. */
  int32_t startY;           /* 16: window's top edge on the sensor, sensor pixels. */
  int32_t decimation;       /* 20: as set by CxSetScreenParams. */
  int32_t bitsPerPixel;     /* 24: 8. */
  int32_t gain;             /* 28: as set by CxSetAllGain. */
  int32_t frameNumber;      /* 32: counts every frame the sensor made since the device opened. */
  int32_t clockMHz;         /* 36: the sensor clock the frame was read at (CxSetFrequency). */
  int32_t reserved[4];      /* 40..55. */
  uint64_t timeBaseTicks;   /* 56: the time stamp is timeBaseTicks + timeOffsetTicks, */
  uint64_t timeOffsetTicks; /* 64: in ticks of 1/20,000 ms. */
} CxFrameHeader;

typedef struct CxCameraInfo {
  char modelName[64]; /* "SMX-11MX". */
  char sensorName[64];
  uint32_t serialNumber;
  int32_t sensorWidth;  /* 2592. */
  int32_t sensorHeight; /* 1944. */
} CxCameraInfo;

/* The window the sensor reads, in sensor pixels, and its decimation: 1 (or -1) full
 * resolution, 2 or 4 skip, -2 or -4 bin; the frame is width / |decimation| by
 * height / |decimation| pixels. Positions and sizes must be multiples of |decimation| and lie
 * on the sensor. */
typedef struct CxScreenParams {
  int32_t startX;
  int32_t startY;
  int32_t width;
  int32_t height;
  int32_t decimation;
} CxScreenParams;

/* Attached cameras, and their information without opening them. */
CX_API int CxGetDeviceCount(void);
CX_API bool CxGetDeviceInfo(int deviceIndex, CxCameraInfo* info);

/* Opens a camera for exclusive use; returns its handle, or -1 (no such camera, already open,
 * failing, or its scenario cannot be read). Stream mode starts at 0. */
CX_API int CxOpenDevice(int deviceIndex);
CX_API bool CxCloseDevice(int handle);
CX_API bool CxGetCameraInfo(int handle, CxCameraInfo* info);

/* Sensor clock, 1..96 MHz (96 is the sensor's full frame rate): the pixel rate and so the frame
 * rate follow it. A clock outside that range is refused and the clock stays as it was. */
CX_API bool CxSetFrequency(int handle, int frequencyMHz);
CX_API bool CxGetFrequency(int handle, int* frequencyMHz);
/* Bits per pixel; only 8. */
CX_API bool CxSetBitDepth(int handle, int bitsPerPixel);
/* The window and decimation; used from the next frame. */
CX_API bool CxSetScreenParams(int handle, const CxScreenParams* params);
CX_API bool CxGetScreenParams(int handle, CxScreenParams* params);
/* Commits the screen parameters to the sensor (false before any were set). */
CX_API bool CxActivateScreenParams(int handle);
/* Exposure, 0..1000 ms (the image is brighter in proportion). */
CX_API bool CxSetExposureMs(int handle, double exposureMs);
CX_API bool CxGetExposureMs(int handle, double* exposureMs);
/* Analogue gain of all channels, 0..255 (128 is 24 dB above 0); a value outside that range is
 * refused and the gain stays as it was. */
CX_API bool CxSetAllGain(int handle, int gain);
CX_API bool CxGetAllGain(int handle, int* gain);
/* 0 stopped, 1 streaming; frames can be grabbed only while streaming. */
CX_API bool CxSetStreamMode(int handle, int mode);
CX_API bool CxGetStreamMode(int handle, int* mode);
/* Sensor registers: address 0..255, value 0..65535; stored and read back. */
CX_API bool CxWriteSensorReg(int handle, int address, int value);
CX_API bool CxReadSensorReg(int handle, int address, int* value);
/* The PCA9536 port expander that drives the output lines: register 0 input (read only),
 * 1 output, 2 polarity, 3 configuration (a 1 bit makes the pin an input; all inputs at power
 * up); values 0..255. Reading register 0 gives the pin levels: the output bits of the pins
 * configured as outputs. */
CX_API bool CxWritePCA9536(int handle, int reg, int value);
CX_API bool CxReadPCA9536(int handle, int reg, int* value);

/* Waits for the next frame and writes it into frameBuffer: the header, then the pixels
 * CX_FRAME_HEADER_BYTES in. Returns the pixels (frameBuffer + CX_FRAME_HEADER_BYTES), or NULL
 * when not streaming, when the buffer is too small for this frame, when no frame came within
 * max(2000 ms, two frame times), or when the camera fails. */
CX_API unsigned char* CxGetFramePtr(int handle, void* frameBuffer, size_t frameBufferBytes);

#ifdef __cplusplus
}
static_assert(sizeof(CxFrameHeader) == 72);
static_assert(offsetof(CxFrameHeader, width) == 4);
static_assert(offsetof(CxFrameHeader, height) == 8);
static_assert(offsetof(CxFrameHeader, startX) == 12);
static_assert(offsetof(CxFrameHeader, startY) == 16);
static_assert(offsetof(CxFrameHeader, decimation) == 20);
static_assert(offsetof(CxFrameHeader, bitsPerPixel) == 24);
static_assert(offsetof(CxFrameHeader, gain) == 28);
static_assert(offsetof(CxFrameHeader, frameNumber) == 32);
static_assert(offsetof(CxFrameHeader, clockMHz) == 36);
static_assert(offsetof(CxFrameHeader, timeBaseTicks) == 56);
static_assert(offsetof(CxFrameHeader, timeOffsetTicks) == 64);
static_assert(sizeof(CxScreenParams) == 20);
#endif

#endif /* SMX11MX_H */

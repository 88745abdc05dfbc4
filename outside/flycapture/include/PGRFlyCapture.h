/* The FlyCapture camera SDK as the system uses it: bus enumeration, camera contexts, camera
 * information, memory channels, registers, properties, the custom image mode and grabbing.
 * This library (libPGRFlyCapture.so) stands in for the camera maker's: its cameras film the
 * simulated eye (eyesim) and which ones are attached comes from EYESIM_CAMERAS.
 *
 * Every function returns FLYCAPTURE_OK or an error; none throws or crashes on bad arguments,
 * unknown or destroyed contexts or calls in the wrong state.
 *
 * Threads: the library may be called from any thread; one context should be used by one thread
 * at a time (calls on one context are serialised; a grab holds its context while it waits).
 *
 * Registers the simulated cameras give a meaning to (32-bit values; any other 4-byte-aligned
 * address below 0x2000 simply stores what is written):
 *   0x1F60  firmware version (read only): major 31..24, minor 23..16, type 15..12, number 11..0
 *   0x12F8  embedded frame information: bit 31 present (read only), bit 0 time stamp, bit 6
 *           frame counter, bit 9 window position. Enabled items overwrite the first bytes of
 *           each image, in that order, 4 big-endian bytes each (the window position as 16-bit
 *           left, 16-bit top). A camera that cannot embed its window position (EYESIM_CAMERAS
 *           roi=0) keeps bit 9 clear.
 *   0x0A08  window position of the running custom image: left << 16 | top. A change takes
 *           effect from the second frame grabbed after the write (one frame is under way).
 *   0x1110, 0x1120, 0x1130, 0x1140  GPIO control of lines 0..3; bit 0 is the output level.
 *   0x1104, 0x1114, 0x1048  strobe and mode control, stored and read back.
 */
#ifndef PGRFLYCAPTURE_H
#define PGRFLYCAPTURE_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define FLYCAPTURE_API __attribute__((visibility("default")))

/* A camera context; FLYCAPTURE_INVALID_CONTEXT for a handle that was never created or has been
 * destroyed. */
typedef void* FlyCaptureContext;

typedef enum FlyCaptureError {
  FLYCAPTURE_OK = 0,
  FLYCAPTURE_FAILED,           /* The camera failed (or its scenario could not be read). */
  FLYCAPTURE_INVALID_ARGUMENT, /* A null pointer, a value out of range, an unknown register. */
  FLYCAPTURE_INVALID_CONTEXT,
  FLYCAPTURE_NOT_INITIALIZED, /* The context has no camera yet. */
  FLYCAPTURE_ALREADY_INITIALIZED,
  FLYCAPTURE_NOT_STARTED, /* Grabbing needs a started image mode. */
  FLYCAPTURE_ALREADY_STARTED,
  FLYCAPTURE_TIMEOUT,               /* No frame within the grab time-out. */
  FLYCAPTURE_BUFFER_SIZE_TOO_SMALL, /* Enumeration: more cameras than room; size says how many. */
  FLYCAPTURE_INVALID_MODE,          /* An image mode or pixel format the camera lacks. */
  FLYCAPTURE_INVALID_CUSTOM_SIZE,   /* A window outside the sensor or off the camera's units. */
  FLYCAPTURE_ERROR_FORCE_32BITS = 0x7FFFFFFF, /* Any int is a value of the type. */
} FlyCaptureError;

typedef enum FlyCaptureProperty {
  FLYCAPTURE_AUTO_EXPOSURE = 1,                  /* Raw value 0..1023. */
  FLYCAPTURE_SHUTTER = 2,                        /* Absolute value in milliseconds, 0..100. */
  FLYCAPTURE_GAIN = 3,                           /* Absolute value in dB, 0..24. */
  FLYCAPTURE_PROPERTY_FORCE_32BITS = 0x7FFFFFFF, /* Any int is a value of the type. */
} FlyCaptureProperty;

typedef enum FlyCapturePixelFormat {
  FLYCAPTURE_MONO8 = 0x00000001,
  FLYCAPTURE_PIXEL_FORMAT_FORCE_32BITS = 0x7FFFFFFF, /* Any int is a value of the type. */
} FlyCapturePixelFormat;

typedef struct FlyCaptureInfoEx {
  unsigned long serialNumber;
  char modelName[128]; /* E.g. "Dragonfly2 DR2-13S2M". */
  char vendorName[128];
  char sensorInfo[128]; /* E.g. "Mono CCD 1280x960". */
  unsigned int busIndex;
} FlyCaptureInfoEx;

/* Where a grabbed image lies on the sensor, and which frame it is: two grabs that return the
 * same record returned the same frame. */
typedef struct FlyCaptureImageWindow {
  int left;
  int top;
  int width;
  int height;
  unsigned int sequence; /* The camera's frame number. */
} FlyCaptureImageWindow;

typedef struct FlyCaptureImage {
  int rows;
  int cols;
  int rowInc; /* Bytes from one row to the next. */
  FlyCapturePixelFormat pixelFormat;
  unsigned char* pData; /* Owned by the context; valid until its next grab, stop or destroy. */
  FlyCaptureImageWindow window;
  double timeStampMs; /* When the frame was exposed (platform clock, milliseconds). */
} FlyCaptureImage;

/* The number of cameras on the bus. */
FLYCAPTURE_API FlyCaptureError flycaptureBusCameraCount(unsigned int* count);
/* Fills up to *size records; *size := the number of cameras. More cameras than room: the room
 * is filled and FLYCAPTURE_BUFFER_SIZE_TOO_SMALL returned. */
FLYCAPTURE_API FlyCaptureError flycaptureBusEnumerateCamerasEx(FlyCaptureInfoEx* cameras,
                                                               unsigned int* size);

FLYCAPTURE_API FlyCaptureError flycaptureCreateContext(FlyCaptureContext* context);
/* Stops grabbing and frees the context; the handle becomes invalid. */
FLYCAPTURE_API FlyCaptureError flycaptureDestroyContext(FlyCaptureContext context);
/* Connects the context to the camera at busIndex (FLYCAPTURE_INVALID_ARGUMENT past the last). */
FLYCAPTURE_API FlyCaptureError flycaptureInitialize(FlyCaptureContext context,
                                                    unsigned int busIndex);
FLYCAPTURE_API FlyCaptureError flycaptureGetCameraInfo(FlyCaptureContext context,
                                                       FlyCaptureInfoEx* info);

/* Memory channels: 0 the factory settings (read only), 1 the user's. Saving stores the
 * registers and properties; restoring brings them back. */
FLYCAPTURE_API FlyCaptureError flycaptureGetMemoryChannel(FlyCaptureContext context,
                                                          unsigned int* current,
                                                          unsigned int* count);
FLYCAPTURE_API FlyCaptureError flycaptureSaveToMemoryChannel(FlyCaptureContext context,
                                                             unsigned int channel);
FLYCAPTURE_API FlyCaptureError flycaptureRestoreFromMemoryChannel(FlyCaptureContext context,
                                                                  unsigned int channel);

FLYCAPTURE_API FlyCaptureError flycaptureGetCameraRegister(FlyCaptureContext context,
                                                           unsigned long address,
                                                           unsigned long* value);
FLYCAPTURE_API FlyCaptureError flycaptureSetCameraRegister(FlyCaptureContext context,
                                                           unsigned long address,
                                                           unsigned long value);

/* Raw property state: one-push, on/off, automatic, values A and B. */
FLYCAPTURE_API FlyCaptureError flycaptureGetCameraPropertyEx(FlyCaptureContext context,
                                                             FlyCaptureProperty property,
                                                             bool* onePush, bool* onOff,
                                                             bool* autoMode, int* valueA,
                                                             int* valueB);
FLYCAPTURE_API FlyCaptureError flycaptureSetCameraPropertyEx(FlyCaptureContext context,
                                                             FlyCaptureProperty property,
                                                             bool onePush, bool onOff,
                                                             bool autoMode, int valueA, int valueB);
/* Absolute values: shutter in milliseconds, gain in dB (FLYCAPTURE_INVALID_ARGUMENT outside the
 * property's range or for a property without one). */
FLYCAPTURE_API FlyCaptureError flycaptureGetCameraAbsProperty(FlyCaptureContext context,
                                                              FlyCaptureProperty property,
                                                              float* value);
FLYCAPTURE_API FlyCaptureError flycaptureSetCameraAbsProperty(FlyCaptureContext context,
                                                              FlyCaptureProperty property,
                                                              float value);

/* How long a grab waits for a frame (default 5000 ms). */
FLYCAPTURE_API FlyCaptureError flycaptureSetGrabTimeoutEx(FlyCaptureContext context,
                                                          unsigned long timeoutMs);

/* The custom image mode `mode` (only mode 0 exists: *available is false for others): its
 * largest size, the units its size and position must be multiples of, and the pixel formats
 * it offers (a mask of FlyCapturePixelFormat). */
FLYCAPTURE_API FlyCaptureError flycaptureQueryCustomImageEx(
    FlyCaptureContext context, unsigned int mode, bool* available, unsigned int* maxWidth,
    unsigned int* maxHeight, unsigned int* pixelUnitHorz, unsigned int* pixelUnitVert,
    unsigned int* offsetUnitHorz, unsigned int* offsetUnitVert, unsigned int* pixelFormats);
/* Starts grabbing the window (left, top, width, height) of the sensor at bandwidthPercent
 * (1..100) of the bus; smaller windows and more bandwidth give more frames a second. */
FLYCAPTURE_API FlyCaptureError flycaptureStartCustomImage(
    FlyCaptureContext context, unsigned int mode, unsigned int left, unsigned int top,
    unsigned int width, unsigned int height, float bandwidthPercent, FlyCapturePixelFormat format);
/* Stops grabbing (FLYCAPTURE_OK also when not started). */
FLYCAPTURE_API FlyCaptureError flycaptureStop(FlyCaptureContext context);
/* Waits for the next frame and describes it in *image. */
FLYCAPTURE_API FlyCaptureError flycaptureGrabImage2(FlyCaptureContext context,
                                                    FlyCaptureImage* image);

/* A short English text for an error (never null). */
FLYCAPTURE_API const char* flycaptureErrorToString(FlyCaptureError error);

#ifdef __cplusplus
}
#endif

#endif /* PGRFLYCAPTURE_H */
